export const inbox = {
  'inbox.folders': 'Aplankai',
  'inbox.folder.inbox': 'Gauti laiškai',
  'inbox.folder.drafts': 'Juodraščiai',
  'inbox.folder.sent': 'Išsiųsti',
  'inbox.folder.archive': 'Archyvas',
  'inbox.folder.junk': 'Brukalas',
  'inbox.folder.trash': 'Šiukšlinė',
  'inbox.messages': 'Laiškai',
  'inbox.noSubject': '(be temos)',
  'inbox.select': 'Pasirinkite laišką, kad jį perskaitytumėte.',
  'inbox.from': 'Nuo',
  'inbox.date': 'Data',
};
