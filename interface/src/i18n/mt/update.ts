export const update = {
  'update.dismiss': 'Aħbi',
  'update.unsupported.message':
    'Din il-verżjoni ta’ VOLDRANE m’għadhiex tirċievi korrezzjonijiet tas-sigurtà. L-aġġornament jiġi installat waħdu; il-posta tiegħek tibqa’ aċċessibbli.',
  'update.exitRefused.banner':
    'L-aġġornament {version} ma setax jiġi installat mal-għeluq ta’ VOLDRANE (tentattivi: {count}). Ara {where}.',
  'update.exitRefused.settings':
    'Fil-{date}, l-aġġornament {version} ma setax jiġi installat mal-għeluq (tentattivi falluti wara xulxin: {count}): {cause}.',
  'update.exitRefused.cause.refused': 's-servizz lokali talab li nistennew',
  'update.exitRefused.cause.malformed': 'it-tweġiba tas-servizz lokali ma kinitx tinqara',
  'update.exitRefused.cause.unreachable': 's-servizz lokali ma weġibx fil-ħin',
};
