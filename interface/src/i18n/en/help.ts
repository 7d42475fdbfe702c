export const help = {
  'help.title': 'Help',
  'help.close': 'Close the help',
  'help.ask.label': 'Your question about the application',
  'help.ask.submit': 'Ask',
  'help.ask.unknown':
    'I do not know: nothing in the Voldrane documentation answers this question. Here is whom to ask.',
  'help.ask.contact': 'Your organisation’s support, or the complete guide (README.md).',
  'help.fallback.pending': 'Nothing in the written help: Hestramo is searching the documentation…',
  'help.fallback.unavailable':
    'Hestramo cannot be reached: only the product’s written help was consulted.',
  'help.fallback.disabled':
    'Hestramo is not switched on: only the product’s written help was consulted.',
  'help.source': 'Source: {source}',
  'help.topics': 'Frequent questions',
  'help.plan': 'I can do it for you:',
  'help.mail.q1': 'How do I recognise a fraudulent message?',
  'help.mail.a1':
    'Check the sender’s real address, be wary of unexpected links and attachments, and use the report button of the reading pane when in doubt.',
  'help.mail.q2': 'How do I search messages and create sorting rules?',
  'help.mail.a2':
    'Type your words in the list’s search field; rules are created in Settings > Rules and file incoming messages into the chosen folder.',
  'help.mail.q3': 'How do I encrypt a message end to end?',
  'help.mail.a3':
    'This workstation neither signs nor encrypts messages. With “Require encryption when sending” ticked, sending is refused and the editor says why.',
  'help.mail.q4': 'How do I create, rename or delete a folder?',
  'help.mail.a4':
    'Below the folder list, “New folder” creates one; “More actions” renames or deletes the selected folder, after a confirmation.',
  'help.contacts.q1': 'How do I add a contact to the address book?',
  'help.contacts.a1':
    'In the Contacts panel, “New contact” opens the card; from a message, “Add to contacts” takes the sender’s name and address.',
  'help.agenda.q1': 'How do I create an appointment in the calendar?',
  'help.agenda.a1':
    'In the Calendar panel, click a time slot or “New event”; an appointment can also be created from an open message.',
  'help.tasks.q1': 'How do I follow my tasks and their due dates?',
  'help.tasks.a1':
    'The Tasks panel lists your tasks; each may have a due date, a priority and a reminder. Overdue tasks are counted on the icon.',
  'help.notes.q1': 'Where do I take notes?',
  'help.notes.a1':
    'The Notes panel keeps your notes, sorted by list, and synchronises them with your devices.',
  'help.feeds.q1': 'How do I follow a news feed?',
  'help.feeds.a1':
    'In the Feeds panel, paste the feed’s https address and choose “Follow”; unread articles are counted on the icon.',
  'help.settings.q1': 'Where do I adjust the application?',
  'help.settings.a1':
    'The gear at the bottom of the rail opens the Settings: appearance, security, notifications, accounts, keyboard shortcuts and assistant.',
  'help.settings.q2': 'How does offline storage work?',
  'help.settings.a2':
    'Messages are kept encrypted on the workstation; how long they are kept offline is set in Settings > Storage.',
  'help.settings.q3': 'How do I add an IMAP mailbox?',
  'help.settings.a3':
    'Settings > Accounts > Add: enter the address, user name and password; the IMAP and SMTP servers are found when possible.',
  'help.settings.q4': 'How do I move my account to another device?',
  'help.settings.a4':
    'From the maker account, link the new device with the code shown or the QR code, then confirm the sign-in in the browser.',
  'help.lomerand.q1': 'How do I migrate an old mail service?',
  'help.lomerand.a1':
    'The Migration section of the settings copies messages, calendars and contacts from an old mailbox, with a journal of each pass.',
  'help.addons.q1': 'How do I install an add-on?',
  'help.addons.a1':
    'The Add-ons panel shows the catalogue; each signed add-on lists the permissions it asks for before it is switched on.',
  'help.addons.q2': 'How do I withdraw an add-on’s permissions?',
  'help.addons.a2':
    'In the add-on’s detail, withdraw a permission or switch it off; “Revoke all” withdraws every one.',
  'help.validation.q1': 'How do I validate reports received through secure health messaging?',
  'help.validation.a1':
    'Reports waiting appear in the Validation panel, with the reason they wait; validate or reject each one.',
};
