export const update = {
  'update.dismiss': 'Dismiss',
  'update.unsupported.message':
    'This version of VOLDRANE no longer receives security fixes. The update will install by itself; your mail stays available.',
  'update.exitRefused.banner':
    'Update {version} has been waiting through {count} exits of VOLDRANE without installing. See {where}.',
  'update.exitRefused.settings':
    'On {date}, update {version} could not install at exit ({count} times in a row): {cause}.',
  'update.exitRefused.cause.refused': 'the local service asked to wait',
  'update.exitRefused.cause.malformed': "the local service's answer was unreadable",
  'update.exitRefused.cause.unreachable': 'the local service did not answer in time',
};
