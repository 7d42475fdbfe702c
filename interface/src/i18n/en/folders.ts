export const folders = {
  'app.context.label': 'Context menu',
  'app.context.open': 'Open',
  'folders.manage.toolbar': 'Folder management',
  'folders.manage.new': 'New folder',
  'folders.manage.renameOrMove': 'Rename or move',
  'folders.manage.delete': 'Delete folder',
  'folders.manage.deleteAction': 'Delete',
  'folders.manage.cancel': 'Cancel',
  'folders.manage.create': 'Create',
  'folders.manage.save': 'Save',
  'folders.manage.name': 'Name',
  'folders.manage.parent': 'Location',
  'folders.manage.root': 'Account root',
  'folders.manage.pending': 'Working…',
  'folders.manage.confirmDelete':
    'Delete the folder “{name}” and its subfolders? Their messages will go to the trash.',
  'folders.manage.error.invalid':
    'Invalid folder name: it must be 1 to 128 characters long, without %, *, / or a folder separator.',
  'folders.manage.error.duplicate': 'A folder with this name already exists there.',
  'folders.manage.error.failed': 'The folder operation failed.',
};
