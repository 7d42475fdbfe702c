export {
  freePort,
  holdFixedPort,
  inTestNetwork,
  startServer,
  waitForPort,
  type RunningServer,
  type ServerSpec,
} from './server.ts';
export {
  startKeyring,
  startSessionBus,
  startXvfb,
  type Keyring,
  type SessionBus,
  type VirtualDisplay,
} from './session.ts';
export { tempDir } from './temp.ts';
export { missingSmallDisk, startSmallDisk, type SmallDisk } from './small-disk.ts';
export {
  startRecordingListener,
  type RecordedRequest,
  type RecordingListener,
  type RecordingListenerOptions,
} from './recording-listener.ts';
export {
  standInKeyring,
  type StandInKeyring,
  type StandInKeyringMode,
} from './stand-in-keyring.ts';
export { startWebKitSession, type BrowserSession, type WebKitProgram } from './webdriver.ts';
export { makeTestCA, type IssuedCertificate, type TestCA } from './tls.ts';
export {
  startDovecot,
  startPop3Mailbox,
  MANAGESIEVE_PORT,
  writeMaildir,
  type DovecotOptions,
  type DovecotUser,
  type MaildirMessage,
  type RunningDovecot,
  type RunningPop3Mailbox,
} from './dovecot.ts';
export {
  startSmtpServer,
  waitForNoConnection,
  waitForReceived,
  type ReceivedMessage,
  type RunningSmtpServer,
  type SmtpServerOptions,
} from './smtp.ts';
export {
  CHROMIUM_ARGS,
  CHROMIUM_PATH,
  launchChromium,
  serveFiles,
  type StaticFile,
  type StaticServer,
} from './browser.ts';
export { startHttpsServer, type HttpsRoute, type RunningHttpsServer } from './https-server.ts';
export { startImapWithoutStartTls, type ImapWithoutStartTls } from './imap-without-starttls.ts';
export {
  startFaultyMailPath,
  type EndlessShape,
  type FaultyMailPath,
  type FaultyMailPathOptions,
} from './faulty-mail-path.ts';
export { startNginx, type RunningNginx } from './nginx.ts';
export { makeEd25519Key, makeMinisignKey, type Ed25519Key, type MinisignKey } from './signing.ts';
export {
  agentLog,
  builtProgram,
  REPO_NODE,
  shellHomeEnv,
  startShellWindow,
  recordTexts,
  recorded,
  waitFor,
  waitForAgentLog,
  type ShellWindow,
  type ShellWindowOptions,
} from './shell-window.ts';
export { missingXKeyboard, pressXKeys } from './x-keyboard.ts';
export { DRAG_SOURCE, dragFilesOnto } from './desktop-drag.ts';
export {
  armXWindowClose,
  closeXWindow,
  findXWindow,
  missingXWindow,
  programsIn,
  SHELL_PROGRAM,
  waitForProgramEnd,
  type XWindow,
} from './x-window.ts';
export {
  NOTIFICATION_SERVER,
  startNotificationServer,
  type NotificationServer,
  type ReceivedNotice,
} from './notification-server.ts';
export {
  SILENT_SECRET_SERVICE,
  startSilentSecretService,
  type SilentSecretService,
} from './silent-secret-service.ts';
export {
  mailboxWindowForSuite,
  missingWindow,
  windowForSuite,
  type SuiteMailboxWindow,
  type SuiteWindow,
} from './suite-window.ts';
export { KEY, keyChord, keyPresses, mouseClick, pointerAt, pointerOnto } from './window-input.ts';
export {
  AGENT_ENTRY,
  AgentReplyError,
  keyedAgentEnv,
  NO_KEYRING,
  startAgent,
  startKeyedAgent,
  type AgentCaller,
  type AgentProcess,
  type KeyedAgent,
} from './agent-process.ts';
export {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  loggingSecrets,
  openImapAccount,
  reloadAfterFirstSync,
  saveImapAccount,
  setUndoSendSeconds,
  SHOTS_DIR,
  startTestMailServers,
  startWindowWithMailbox,
  waitForAccountSetup,
  waitForFirstSync,
  type ImapAccount,
  type MailboxWindowOptions,
  type SavedImapAccount,
  type MailServerOptions,
  type TestMailServers,
  type WindowWithMailbox,
} from './window-mailbox.ts';
export {
  MissingUnderCiError,
  missingProgram,
  missingSessionBus,
  skipUnlessPresent,
  underCi,
} from './required.ts';
export {
  startRadicale,
  type RadicaleUser,
  type RunningRadicale,
  type DavReply,
} from './radicale.ts';
export { startXandikos, type RunningXandikos } from './xandikos.ts';
export { missingSlapd, startSlapd, type RunningSlapd, type SlapdOptions } from './slapd.ts';
export {
  startEwsServer,
  type EwsServerOptions,
  type EwsTestFolder,
  type EwsTestItem,
  type EwsTestUser,
  type NtlmCheck,
  type RunningEwsServer,
} from './ews-server.ts';
export {
  startOidcProvider,
  type OidcTestClient,
  type OidcTestProviderOptions,
  type RunningOidcProvider,
} from './oidc-provider.ts';
export {
  startDnsServer,
  type DnsMxRecord,
  type DnsSrvRecord,
  type RunningDnsServer,
} from './dnsmasq.ts';
export {
  startIdentityService,
  type IdentityServiceOptions,
  type RunningIdentityService,
  type StoredSealed,
} from './identity-service.ts';
export { startAiService, type AiServiceRequest, type RunningAiService } from './ai-service.ts';
export { startTestHub, type HubMode, type RunningHub, type TestHubOptions } from './hub.ts';
export {
  FOREIGN_UPLOAD_HOST,
  introspectionCheck,
  startGraphServer,
  type GraphFault,
  type GraphServerOptions,
  type GraphTestMessage,
  type RunningGraphServer,
} from './graph-server.ts';
export {
  startFentrumServer,
  type FentrumDeposit,
  type RunningFentrumServer,
} from './fentrum-server.ts';
export {
  QUARNEL_SAMPLE_VERDICT,
  startQuarnelServer,
  type QuarnelMode,
  type RunningQuarnelServer,
} from './quarnel-server.ts';
export {
  medianAndP95,
  peakResidentMiB,
  readFigures,
  recordFigure,
  resetPeakResident,
  residentMiB,
  type BenchFigure,
} from './bench-figures.ts';
export { costGrowth } from './growth.ts';
export {
  comparableText,
  mailCorpus,
  matureMailViews,
  matureShown,
  shownAttachment,
  type MailAuthor,
  type MatureMailView,
  type ShownAttachment,
  type ShownMail,
} from './mature-mail.ts';
export { expectedAuthors, MAIL_SHAPES, type MailShape } from './mail-shapes.ts';
export { fasterThanLinear, repeated } from './hostile-shapes.ts';
