export const inbox = {
  'inbox.folders': 'Mappen',
  'inbox.folder.inbox': 'Postvak IN',
  'inbox.folder.drafts': 'Concepten',
  'inbox.folder.sent': 'Verzonden',
  'inbox.folder.archive': 'Archief',
  'inbox.folder.junk': 'Ongewenst',
  'inbox.folder.trash': 'Prullenbak',
  'inbox.messages': 'Berichten',
  'inbox.noSubject': '(geen onderwerp)',
  'inbox.select': 'Selecteer een bericht om het te lezen.',
  'inbox.from': 'Van',
  'inbox.date': 'Datum',
};
