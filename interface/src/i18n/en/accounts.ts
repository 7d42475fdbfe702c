export const accounts = {
  'agent.error.internal': 'The local mail service ran into an error.',
  'agent.error.stopped': 'The local mail service has stopped.',
  'agent.error.unavailable': 'The local mail service did not start.',
  'agent.error.writeFailed': 'The local mail service no longer receives requests.',
  'agent.error.timeout': 'The local mail service did not answer in time.',
  'agent.error.unknownMethod': 'The local mail service does not offer this function.',
  'agent.error.requestTooLong': 'The request is too large: the attachments are too heavy.',
  'agent.error.notProvisionable':
    'This account cannot be handed to PRAVELON: its settings are incomplete.',
  'agent.error.folderNotFound':
    'This folder no longer exists on the server: it was deleted or renamed there.',
  'agent.error.localFolderNotFound':
    'This folder is no longer in the copy kept on this computer. Try again after the next synchronisation.',
  'agent.error.sourceUnavailableOffline':
    'The source of this message is not kept on this computer and cannot be fetched while offline.',
  'agent.error.bodyUnavailableOffline':
    'The content of this message is not kept on this computer and cannot be fetched while offline: the attachment cannot be opened.',
  'agent.error.attachmentNotFound': 'This attachment cannot be found in the message.',
  'agent.error.connectionLost':
    'The connection to the mail server was lost during this operation and could not be made again. Try again in a moment.',
  'agent.error.serverSlow':
    'The mail server is answering too slowly: the operation was stopped. Try again later.',
  'agent.error.serverAnswerTooLarge':
    'The mail server sent an answer too large to be read: the operation was stopped.',
  'agent.error.accountOffline':
    'The mail server cannot be reached: only the mail already kept on this computer is available.',
  'agent.error.oauthProviderUnreachable':
    'The sign-in provider cannot be reached. Check the network connection, then try again.',
  'agent.error.oauthProviderUnavailable':
    'The sign-in provider is unavailable for now. Try again later.',
  'agent.error.oauthRecordInvalid':
    'The sign-in saved for this mailbox can no longer be used: connect the mailbox again.',
  'agent.error.diskFull':
    'Disk full: free up space on the disk (empty the trash, delete large files), then try again.',
  'agent.error.keyringLocked':
    'Not kept: keyring locked. Unlock the system keyring, then choose “Retry” in the banner; until then nothing is saved.',
  'agent.error.storesShut':
    'Not kept: your saved data stays closed because the password store is damaged (see the banner).',
  'agent.error.localPortTaken':
    "Another program holds the local port this add-on's service uses: nothing was sent to it.",
  'accounts.localAgent.unavailable':
    'The local mail service did not start: your real mailboxes cannot be reached and nothing is sent. Restart VOLDRANE; if this message comes back, the installation must be checked.',
  'accounts.refused.notice':
    'Password refused by the server: {accounts}. Enter the new one to receive and send mail again.',
  'accounts.refused.action': 'Enter the new password',
  'accounts.offline.nextTry': 'Next automatic try at {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Mail already synchronised stays readable; your messages and actions will go out as soon as the connection comes back.',
  'accounts.mailto.noMailbox':
    'A mailto: link is waiting: add a mailbox first, and the message will open then.',
  'accounts.mailto.editorBusy':
    'A mailto: link is waiting: its message will open once the one being written is sent or closed.',
  'accounts.keyStore.file':
    'No system keyring (Secret Service) answers on this computer: the key that encrypts your data is kept in a file only you can read. Install gnome-keyring (or another Secret Service, such as KeePassXC), then restart VOLDRANE: the key will move into it and the file will be deleted.',
  'accounts.keyStore.memory':
    'No system keyring (Secret Service) answers and the key of your saved data cannot be found: nothing you do now will be kept when VOLDRANE closes. Install or start gnome-keyring (or another Secret Service), then restart VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'The system keyring is locked: the key that encrypts your data stays in a file only you can read. Unlock the keyring, then retry: the key will move into it and the file will be deleted.',
  'accounts.keyStore.fileNoKeyring':
    'No keyring has been made on this computer yet, or the window that makes one was cancelled: the key that encrypts your data is kept in a file only you can read. Create the keyring (or unlock it) when the system asks, then retry: the key will move into it and the file will be deleted.',
  'accounts.keyStore.fileRefused':
    'The system keyring answered but refused to keep the key that encrypts your data: it stays in a file only you can read. Check that the keyring accepts new items (it may be read-only or full), then retry: the key will move into it and the file will be deleted.',
  'accounts.keyStore.locked':
    'The system keyring is locked or does not give the key of your saved data: it stays intact but closed, and nothing you do now will be kept. Unlock the keyring, then retry.',
  'accounts.keyStore.noKeyring':
    'No keyring is open on this computer, or the window that makes one was cancelled: the key of your saved data cannot be found. Your data stays intact but closed, and nothing you do now will be kept. Create or unlock the keyring that holds this key, then retry.',
  'accounts.keyStore.retry': 'Retry',
  'accounts.storesSetAside':
    'Some saved data could not be read: VOLDRANE started without it, empty. Damaged copies kept: {stores}.',
  'accounts.cacheSetAside':
    'The offline copy of the {account} mailbox could not be read: it was set aside and its mail is being read again from the server. Damaged copy kept: {aside}.',
  'accounts.storesShut':
    'The password store is damaged: {file}. It is left as it is and VOLDRANE started without your saved data: nothing you do now will be kept. Keep this file and contact your support.',
  'accounts.connectError': 'Cannot connect to {account}: {reason}',
  'accounts.setup.title': 'Add your first mailbox',
  'accounts.setup.message':
    'No mailbox is set up on this computer yet. Add an MSSanté mailbox or another mail account from the settings.',
  'accounts.setup.open': 'Add a mailbox',
  'accounts.demo.name': 'Demonstration account',
  'accounts.demo.notice':
    'Demonstration mode: the local service cannot be reached. The messages shown are examples kept in memory; nothing is saved or sent.',
};

export const pending = {
  'accounts.pending.title': 'Actions waiting for the server ({count})',
  'accounts.pending.send': 'Sending “{subject}”',
  'accounts.pending.move': 'Moving “{subject}”',
  'accounts.pending.delete': 'Deleting “{subject}”',
  'accounts.pending.flags': 'Marking “{subject}”',
  'accounts.pending.receipt': 'Read receipt for “{subject}”',
  'accounts.pending.noSubject': '(no subject)',
  'accounts.pending.recipientsRefused': 'Recipients refused by the server: {addresses}',
  'accounts.pending.serverUnreachable':
    'Sending server unreachable: the message will go on its own as soon as the server answers.',
  'accounts.pending.retry': 'Retry',
  'accounts.pending.discard': 'Give up',
  'accounts.pending.discardWarning':
    'This action will never reach the server: the message or the change will be lost.',
  'accounts.pending.discardConfirm': 'Confirm giving up',
  'accounts.pending.keep': 'Keep',
  'accounts.pending.lostSend':
    "A message waiting to be sent may have been lost: this account's local cache was damaged and could not be read. Check your sent items and send the message again if needed.",
  'accounts.pending.lostSendRead': 'Understood',
};
