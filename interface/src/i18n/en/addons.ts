export const addons = {
  'addons.permission.mail.subscribe.label': 'Be notified of new messages',
  'addons.permission.mail.read.label': 'Read your messages',
  'addons.permission.mail.send.label': 'Send messages',
  'addons.permission.mail.write.label': 'Change your messages',
  'addons.permission.ui.panel.label': 'Show a panel in the application',
  'addons.permission.storage.private.label': 'Store private data',
  'addons.permission.net.fetch.label': 'Contact the declared domains',
  'addons.permission.account.provision.label': 'Hand your mailbox credentials to a local agent',
  'addons.permission.account.provision.read.label':
    'Read your mailbox credentials, password included',
  'addons.permission.ai.assist.label': 'Relay a request to Hestramo',
  'addons.permission.copilot.provide.label': 'Provide sorting and writing suggestions',
  'addons.permission.assistant.tools.label': 'Provide tools to the assistant',
  'addons.panel.awaitingPermissions':
    '{name} is still waiting for your consent to: {permissions}. You can give it in Settings › Add-ons.',
  'addons.panel.installFailed':
    '{name} could not start. You can turn it off or uninstall it in Settings › Add-ons.',
  'addons.panels.title': 'Add-ons',
  'addons.panels.empty':
    'No add-on shows a panel yet. Add-ons are installed and allowed in Settings › Add-ons.',
  'addons.panels.by': 'Add-on {name}',
  'app.addons.loading': 'Loading {name}…',
  'app.addons.appUnreachable':
    '{name} is not answering for now: here is this workstation’s digest. Trying again in a few seconds.',
  'app.addons.portTaken':
    '{name} cannot be shown: another program holds its port on this computer. Nothing is shown or sent to it; here is this workstation’s digest.',
  'app.addons.back': 'Back to {name}',
  'app.addons.entries': 'Add-on entries',
};
