// Publishing the rules and the vacation responder of an IMAP account as its
// Sieve script, and reading the responder back. Every failure is a reason.

import {
  checkVacationResponder,
  DEFAULT_VACATION_RESPONDER,
  type MailRule,
  type VacationResponder,
} from '@voldrane/contract/mail-rules';
import {
  ManageSieveSession,
  reasonOf,
  type ManageSieveLogin,
  type ManageSieveReason,
} from './managesieve-client.ts';
import {
  buildSieveScript,
  readResponder,
  responderExtensions,
  SIEVE_SCRIPT_NAME,
  type SkippedRule,
} from './sieve-script.ts';

export type Failed = { ok: false; reason: ManageSieveReason | 'invalid' };
export type DeployReport = { deployed: string[]; skipped: SkippedRule[] };

class Refused extends Error {
  readonly reason: ManageSieveReason;
  constructor(reason: ManageSieveReason) {
    super(reason);
    this.reason = reason;
  }
}

/** Writes the script; refuses when the responder needs what the server lacks, or another script is active. */
export async function deploy(
  session: ManageSieveSession,
  responder: VacationResponder,
  rules: readonly MailRule[],
  folderPaths: ReadonlyMap<string, string>,
): Promise<DeployReport> {
  if (responderExtensions(responder).some((e) => !session.extensions.has(e)))
    throw new Refused('unsupported');
  const build = buildSieveScript(responder, rules, folderPaths, session.extensions);
  const scripts = await session.listScripts();
  const mustBeActive = responder.enabled || build.deployed.length > 0;
  const active = scripts.find((s) => s.active);
  if (mustBeActive && active && active.name !== SIEVE_SCRIPT_NAME) throw new Refused('conflict');
  await session.putScript(SIEVE_SCRIPT_NAME, build.script);
  if (mustBeActive) await session.setActive(SIEVE_SCRIPT_NAME);
  else if (active?.name === SIEVE_SCRIPT_NAME) await session.setActive('');
  return { deployed: build.deployed, skipped: build.skipped };
}

/** The responder the server's script carries (the default one when there is none). */
export async function readServerResponder(session: ManageSieveSession): Promise<VacationResponder> {
  if (!session.extensions.has('vacation')) throw new Refused('unsupported');
  const ours = (await session.listScripts()).find((s) => s.name === SIEVE_SCRIPT_NAME);
  if (!ours) return { ...DEFAULT_VACATION_RESPONDER };
  return readResponder(await session.getScript(SIEVE_SCRIPT_NAME), ours.active);
}

/** Opens a session for `work` and always ends it: LOGOUT, or the socket dropped after a failure. */
async function withSession<T>(
  login: ManageSieveLogin,
  work: (session: ManageSieveSession) => Promise<T>,
): Promise<{ ok: true; value: T } | Failed> {
  let session: ManageSieveSession | null = null;
  try {
    session = await ManageSieveSession.open(login);
    const value = await work(session);
    await session.close();
    return { ok: true, value };
  } catch (error) {
    session?.destroy();
    return { ok: false, reason: error instanceof Refused ? error.reason : reasonOf(error) };
  }
}

export interface SieveAccount {
  login: ManageSieveLogin;
  rules: readonly MailRule[];
  folderPaths: ReadonlyMap<string, string>;
}

export async function getSieveVacation(
  account: SieveAccount,
): Promise<{ ok: true; responder: VacationResponder } | Failed> {
  const answer = await withSession(account.login, readServerResponder);
  return answer.ok ? { ok: true, responder: answer.value } : answer;
}

export async function setSieveVacation(
  account: SieveAccount,
  value: unknown,
): Promise<{ ok: true; responder: VacationResponder } | Failed> {
  const checked = checkVacationResponder(value);
  if (!checked || checked.faults.length) return { ok: false, reason: 'invalid' };
  const { responder } = checked;
  const answer = await withSession(account.login, async (session) => {
    if (!session.extensions.has('vacation')) throw new Refused('unsupported');
    await deploy(session, responder, account.rules, account.folderPaths);
  });
  return answer.ok ? { ok: true, responder } : answer;
}

export async function applySieveRules(
  account: SieveAccount,
): Promise<{ ok: true; report: DeployReport } | Failed> {
  const answer = await withSession(account.login, async (session) => {
    // A server without vacation still takes the rules, with the responder off.
    const responder = session.extensions.has('vacation')
      ? await readServerResponder(session)
      : { ...DEFAULT_VACATION_RESPONDER };
    return deploy(session, responder, account.rules, account.folderPaths);
  });
  return answer.ok ? { ok: true, report: answer.value } : answer;
}
