// The icon set: inline SVG texts on a 24-unit box, stroked in the current
// colour, hidden from assistive technology. Every icon is built from a small
// vocabulary of drawings, each with the French sentence that describes it, so
// that the description of an icon always matches what it draws.

interface Drawing {
  desc: string;
  d: string;
}

function svg(d: string): string {
  return (
    '<svg viewBox="0 0 24 24" width="24" height="24" fill="none" stroke="currentColor"' +
    ' stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"' +
    ` aria-hidden="true" focusable="false"><path d="${d}"/></svg>`
  );
}

const draw = (desc: string, d: string): Drawing => ({ desc, d });

// The vocabulary.
const V = {
  envelope: draw('enveloppe', 'M3 6h18v12H3z M3 7l9 6 9-6'),
  envelopeOpen: draw('enveloppe ouverte', 'M3 10l9-6 9 6v10H3z M3 10l9 6 9-6'),
  shield: draw('bouclier', 'M12 3l8 3v6c0 4.5-3.4 8-8 9-4.6-1-8-4.5-8-9V6z'),
  shieldCheck: draw(
    'bouclier avec une coche',
    'M12 3l8 3v6c0 4.5-3.4 8-8 9-4.6-1-8-4.5-8-9V6z M8.5 12l2.5 2.5 4.5-5',
  ),
  shieldEnvelope: draw(
    'bouclier contenant une enveloppe',
    'M12 3l8 3v6c0 4.5-3.4 8-8 9-4.6-1-8-4.5-8-9V6z M8 9.5h8v5.5H8z M8 10l4 2.7 4-2.7',
  ),
  check: draw('coche', 'M5 12.5l4.5 4.5L19 7.5'),
  doubleCheck: draw('double coche', 'M2.5 12.5l4 4 8-9 M11 15.5l1 1 8.5-9'),
  bell: draw('cloche', 'M6 16v-5a6 6 0 0 1 12 0v5l1.5 2h-15z M10 20.5a2 2 0 0 0 4 0'),
  star: draw(
    'étoile à cinq branches',
    'M12 3l2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3 6.1-.9z',
  ),
  user: draw('silhouette de personne', 'M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8z M4 21a8 8 0 0 1 16 0'),
  users: draw(
    'deux silhouettes de personnes',
    'M9 11a3.5 3.5 0 1 0 0-7 3.5 3.5 0 0 0 0 7z M2 20a7 7 0 0 1 14 0 M16 4.2a3.5 3.5 0 0 1 0 6.6 M18 13.5a7 7 0 0 1 4 6.5',
  ),
  gear: draw(
    'roue dentée : cercle et huit rayons',
    'M12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z M12 2v3 M12 19v3 M2 12h3 M19 12h3 M4.9 4.9L7 7 M17 17l2.1 2.1 M4.9 19.1L7 17 M17 7l2.1-2.1',
  ),
  pen: draw('stylo incliné', 'M4 20l4-1 11-11-3-3L5 16z M14 6l3 3'),
  halfCircle: draw(
    'cercle partagé en deux moitiés',
    'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z M12 3v18 M12 7h5 M12 11h8 M12 15h7',
  ),
  globe: draw(
    'globe terrestre',
    'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z M3 12h18 M12 3c3 3 3 15 0 18 M12 3c-3 3-3 15 0 18',
  ),
  funnel: draw('entonnoir', 'M4 5h16l-6 8v6l-4-2v-4z'),
  sortLines: draw('trois lignes de longueur décroissante', 'M4 7h16 M7 12h10 M10 17h4'),
  keyboard: draw('clavier', 'M3 7h18v10H3z M7 10.5h.01 M11 10.5h.01 M15 10.5h.01 M8 14h8'),
  sparkles: draw(
    'deux étincelles',
    'M11 4l1.8 4.2L17 10l-4.2 1.8L11 16l-1.8-4.2L5 10l4.2-1.8z M18.5 14l.8 1.7 1.7.8-1.7.8-.8 1.7-.8-1.7-1.7-.8 1.7-.8z',
  ),
  puzzle: draw('pièce de puzzle', 'M4 8h4a2 2 0 1 1 4 0h4v4a2 2 0 1 1 0 4v4H4z'),
  archive: draw("boîte d'archives", 'M3 5h18v4H3z M5 9v10h14V9 M10 13h4'),
  database: draw(
    'cylindre de stockage',
    'M12 3c4.4 0 8 1.3 8 3v12c0 1.7-3.6 3-8 3s-8-1.3-8-3V6c0-1.7 3.6-3 8-3z M4 6c0 1.7 3.6 3 8 3s8-1.3 8-3 M4 12c0 1.7 3.6 3 8 3s8-1.3 8-3',
  ),
  refresh: draw('flèche circulaire', 'M20 12a8 8 0 1 1-2.3-5.7 M20 4v4h-4'),
  download: draw('flèche vers le bas sur une ligne', 'M12 4v11 M7 10l5 5 5-5 M5 20h14'),
  upload: draw('flèche vers le haut sur une ligne', 'M12 16V5 M7 10l5-5 5 5 M5 20h14'),
  trash: draw('corbeille', 'M4 7h16 M9 7V4h6v3 M6 7l1 13h10l1-13'),
  folder: draw(
    'dossier',
    'M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z',
  ),
  inbox: draw('bac de réception', 'M3 13l3-8h12l3 8v6H3z M3 13h5l1 2h6l1-2h5'),
  plane: draw('avion en papier', 'M21 3L3 11l7 3 3 7z M10 14L21 3'),
  page: draw('feuille au coin plié', 'M6 3h9l4 4v14H6z M14 3v5h5'),
  flag: draw('drapeau', 'M5 21V4 M5 4h12l-2 4 2 4H5'),
  paperclip: draw('trombone', 'M9 12l6-6a3 3 0 0 1 4 4l-8 8a5 5 0 0 1-7-7l7-7'),
  pin: draw('punaise', 'M9 3h6l-1 6 3 3H7l3-3z M12 12v9'),
  clock: draw('horloge', 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z M12 7v5l3 2'),
  calendar: draw('calendrier', 'M4 6h16v14H4z M4 10h16 M8 3v5 M16 3v5'),
  reply: draw('flèche de réponse vers la gauche', 'M10 7l-6 5 6 5 M4 12h10a6 6 0 0 1 6 6'),
  replyAll: draw(
    'deux flèches de réponse vers la gauche',
    'M11 7l-6 5 6 5 M7 7l-6 5 6 5 M5 12h9a6 6 0 0 1 6 6',
  ),
  forward: draw('flèche de transfert vers la droite', 'M14 7l6 5-6 5 M20 12H10a6 6 0 0 0-6 6'),
  warning: draw("triangle d'avertissement", 'M12 3l10 18H2z M12 10v4 M12 17.5v.01'),
  padlock: draw('cadenas fermé', 'M6 11h12v10H6z M8 11V8a4 4 0 0 1 8 0v3'),
  key: draw(
    'clé',
    'M15 3a5 5 0 1 1-4.6 7L3 17.5V21h3.5l1-1v-2h2v-2h2l1.4-1.4A5 5 0 1 1 15 3z M16.5 7.5h.01',
  ),
  search: draw('loupe', 'M10.5 4a6.5 6.5 0 1 0 0 13 6.5 6.5 0 0 0 0-13z M15.5 15.5L21 21'),
  chevronLeft: draw('chevron vers la gauche', 'M15 6l-6 6 6 6'),
  chevronRight: draw('chevron vers la droite', 'M9 6l6 6-6 6'),
  chevronUp: draw('chevron vers le haut', 'M6 15l6-6 6 6'),
  chevronDown: draw('chevron vers le bas', 'M6 9l6 6 6-6'),
  copy: draw('deux feuilles superposées', 'M8 8h12v12H8z M4 16V4h12'),
  plus: draw('signe plus', 'M12 5v14 M5 12h14'),
  minus: draw('signe moins', 'M5 12h14'),
  cross: draw('croix', 'M6 6l12 12 M18 6L6 18'),
  cloud: draw('nuage', 'M7 18a4 4 0 0 1-.5-8A6 6 0 0 1 18 9a4.5 4.5 0 0 1 0 9z'),
  phone: draw('téléphone portable', 'M8 2h8v20H8z M11 18h2'),
  scan: draw(
    'cadre de visée traversé par une ligne de balayage',
    'M4 8V4h4 M16 4h4v4 M20 16v4h-4 M8 20H4v-4 M4 12h16',
  ),
  waves: draw(
    "point entouré d'ondes",
    'M12 10a2 2 0 1 0 0 4 2 2 0 0 0 0-4z M7 7a7 7 0 0 0 0 10 M17 7a7 7 0 0 1 0 10 M4 4a11 11 0 0 0 0 16 M20 4a11 11 0 0 1 0 16',
  ),
  speaker: draw(
    'haut-parleur émettant des ondes',
    'M4 9h4l5-4v14l-5-4H4z M16 9a4 4 0 0 1 0 6 M18.5 6.5a8 8 0 0 1 0 11',
  ),
  speakerMuted: draw(
    "haut-parleur barré d'une croix",
    'M4 9h4l5-4v14l-5-4H4z M16 10l5 5 M21 10l-5 5',
  ),
  square: draw('carré plein de contour', 'M7 7h10v10H7z'),
  tag: draw('étiquette', 'M3 12V3h9l9 9-9 9z M7.5 7.5h.01'),
  link: draw(
    'deux maillons de chaîne',
    'M10 14a4 4 0 0 0 6 0l3-3a4 4 0 0 0-6-6l-1 1 M14 10a4 4 0 0 0-6 0l-3 3a4 4 0 0 0 6 6l1-1',
  ),
  sun: draw(
    'soleil',
    'M12 8a4 4 0 1 0 0 8 4 4 0 0 0 0-8z M12 2v2 M12 20v2 M2 12h2 M20 12h2 M5 5l1.4 1.4 M17.6 17.6L19 19 M5 19l1.4-1.4 M17.6 6.4L19 5',
  ),
  bulletList: draw('liste à puces', 'M9 6h11 M9 12h11 M9 18h11 M4 6h.01 M4 12h.01 M4 18h.01'),
  textLines: draw('lignes de texte', 'M4 6h16 M4 10h16 M4 14h16 M4 18h10'),
  shortLines: draw(
    'deux lignes de texte resserrées',
    'M6 10h12 M8 14h8 M4 4l4 4 M20 4l-4 4 M4 20l4-4 M20 20l-4-4',
  ),
  translate: draw(
    'lettre A à côté de traits d’une autre écriture',
    'M3 5h8 M7 3v2 M5 5c0 4 3 7 6 8 M10 5c-1 4-4 7-7 8 M13 21l4-10 4 10 M14.5 17h5',
  ),
  bubble: draw('bulle de dialogue', 'M4 5h16v11H9l-5 4z'),
  bubbles: draw('deux bulles de dialogue', 'M3 4h12v8H7l-4 3z M9 14v2h8l4 3V8h-4'),
  quote: draw(
    'guillemets',
    'M6 16h4v-5H6.5A2.5 2.5 0 0 1 9 8.5 M14 16h4v-5h-3.5A2.5 2.5 0 0 1 17 8.5',
  ),
  building: draw(
    'immeuble à fenêtres',
    'M5 21V4h10v17 M15 9h4v12 M3 21h18 M8 8h.01 M12 8h.01 M8 12h.01 M12 12h.01 M8 16h.01 M12 16h.01',
  ),
  card: draw(
    'carte de visite avec un portrait',
    'M3 6h18v12H3z M8 9.5a1.8 1.8 0 1 0 0 3.6 1.8 1.8 0 0 0 0-3.6z M5.5 16a2.5 2.5 0 0 1 5 0 M13 10h5 M13 14h4',
  ),
  cake: draw(
    'gâteau avec une bougie',
    'M4 20h16 M5 20v-7h14v7 M5 16c2 1 3-1 4.7 0s3 1 4.6 0 3-1 4.7 0 M12 13V9 M12 6.5v.01',
  ),
  mapPin: draw(
    'repère de lieu',
    'M12 21s-7-6.2-7-11a7 7 0 0 1 14 0c0 4.8-7 11-7 11z M12 7.5a2.5 2.5 0 1 0 0 5 2.5 2.5 0 0 0 0-5z',
  ),
  columns: draw('grille de colonnes', 'M4 5h16v15H4z M4 10h16 M9 10v10 M14 10v10'),
  gridMonth: draw(
    'grille de calendrier mensuelle',
    'M4 5h16v15H4z M4 10h16 M4 15h16 M9 5v15 M14 5v15',
  ),
  rss: draw('ondes de flux', 'M5 19h.01 M5 12a7 7 0 0 1 7 7 M5 5a14 14 0 0 1 14 14'),
  box: draw('case vide', 'M5 5h14v14H5z'),
  boxCheck: draw('case cochée', 'M5 5h14v14H5z M8.5 12l2.5 2.5 4.5-5'),
  boxMixed: draw('case avec un tiret', 'M5 5h14v14H5z M8.5 12h7'),
  arrowUp: draw('flèche vers le haut', 'M12 19V5 M6 11l6-6 6 6'),
  arrowDown: draw('flèche vers le bas', 'M12 5v14 M6 13l6 6 6-6'),
  arrowRight: draw('flèche vers la droite', 'M5 12h14 M13 6l6 6-6 6'),
  arrowLeft: draw('flèche vers la gauche', 'M19 12H5 M11 6l-6 6 6 6'),
  sortAsc: draw(
    'flèche montante à côté de lignes croissantes',
    'M6 19V5 M3 8l3-3 3 3 M12 9h3 M12 13h5 M12 17h8',
  ),
  sortDesc: draw(
    'flèche descendante à côté de lignes décroissantes',
    'M6 5v14 M3 16l3 3 3-3 M12 7h8 M12 11h5 M12 15h3',
  ),
  exclamation: draw("point d'exclamation", 'M12 4v11 M12 19.5v.01'),
  dot: draw('point centré', 'M12 11.5a.5.5 0 1 0 0 1 .5.5 0 0 0 0-1z'),
  hand: draw(
    'main levée',
    'M8 13V6a1.5 1.5 0 0 1 3 0v5 M11 5a1.5 1.5 0 0 1 3 0v6 M14 6a1.5 1.5 0 0 1 3 0v6 M17 9a1.5 1.5 0 0 1 3 0v5a7 7 0 0 1-7 7h-1a6 6 0 0 1-5-2.7L4 14a1.5 1.5 0 0 1 2.5-1.6L8 14',
  ),
  crown: draw('couronne', 'M4 18h16 M4 18L3 7l5 4 4-6 4 6 5-4-1 11'),
  hourglass: draw(
    'sablier',
    'M6 3h12 M6 21h12 M7 3c0 5 10 5 10 9s-10 4-10 9 M17 3c0 5-10 5-10 9s10 4 10 9',
  ),
  weight: draw('poids', 'M8 8h8l3 12H5z M9.5 8a2.5 2.5 0 1 1 5 0'),
  wifi: draw(
    'ondes de réseau sans fil',
    'M2 9a15 15 0 0 1 20 0 M5 12.5a10 10 0 0 1 14 0 M8.5 16a5 5 0 0 1 7 0 M12 19.5h.01',
  ),
  eye: draw(
    'œil',
    'M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z M12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z',
  ),
  layoutBottom: draw('fenêtre avec un panneau en bas', 'M3 4h18v16H3z M3 14h18'),
  layoutRight: draw('fenêtre avec un panneau à droite', 'M3 4h18v16H3z M14 4v16'),
  minimizeBox: draw('fenêtre réduite à une barre', 'M3 4h18v16H3z M7 16h10'),
  maximizeBox: draw(
    'fenêtre agrandie avec des flèches vers les coins',
    'M3 4h18v16H3z M8 9V8h1 M16 9V8h-1 M8 15v1h1 M16 15v1h-1',
  ),
  code: draw('chevrons de code', 'M8 7l-5 5 5 5 M16 7l5 5-5 5'),
  command: draw(
    'symbole de commande en trèfle',
    'M9 9V6a3 3 0 1 0-3 3h12a3 3 0 1 0-3-3v12a3 3 0 1 0 3-3H6a3 3 0 1 0 3 3z',
  ),
  moreDots: draw('trois points alignés', 'M5 12h.01 M12 12h.01 M19 12h.01'),
  compass: draw('boussole', 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z M15.5 8.5l-2 5-5 2 2-5z'),
  wrench: draw(
    'clé à molette',
    'M14.5 6.5a4 4 0 0 0 5 5L12 19a2.1 2.1 0 0 1-3-3l7.5-7.5a4 4 0 0 1-2-2z M17 3.5l-2.5 3',
  ),
  home: draw('maison', 'M4 11l8-7 8 7 M6 9.5V20h12V9.5 M10 20v-5h4v5'),
  moon: draw('croissant de lune', 'M20 14.5A8 8 0 0 1 9.5 4a8 8 0 1 0 10.5 10.5z'),
  zzz: draw('lettres Z de sommeil', 'M4 8h5l-5 6h5 M13 4h4l-4 5h4 M14 14h6l-6 6h6'),
  task: draw(
    'case cochée à côté de lignes',
    'M3 5h6v6H3z M4.5 8l1.5 1.5L8 6.5 M12 7h9 M3 15h6v6H3z M12 17h9',
  ),
  note: draw(
    'bloc-notes à spirale',
    'M6 4h12v17H6z M9 2v4 M12 2v4 M15 2v4 M9 10h6 M9 14h6 M9 18h4',
  ),
  stethoscope: draw(
    'stéthoscope',
    'M6 3v6a4 4 0 0 0 8 0V3 M10 13v2a5 5 0 0 0 10 0v-2 M20 10.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z',
  ),
  truck: draw(
    'camion de déménagement',
    'M2 6h12v10H2z M14 10h4l3 3v3h-7 M6 18.5a1.5 1.5 0 1 0 0-.01 M17 18.5a1.5 1.5 0 1 0 0-.01',
  ),
  image: draw('cadre d’image avec une montagne', 'M3 5h18v14H3z M3 16l5-5 4 4 3-3 6 6 M15 8.5h.01'),
  table: draw('tableau quadrillé', 'M3 5h18v14H3z M3 10h18 M3 14.5h18 M9 5v14 M15 5v14'),
  rule: draw('ligne horizontale entre deux traits courts', 'M3 12h18 M8 7h8 M8 17h8'),
  eraser: draw('gomme', 'M4 16l9-9 6 6-5 5H7z M11 20h9'),
  undo: draw('flèche de retour courbée vers la gauche', 'M9 14L4 9l5-5 M4 9h10a6 6 0 0 1 0 12h-3'),
  redo: draw(
    'flèche de rétablissement courbée vers la droite',
    'M15 14l5-5-5-5 M20 9H10a6 6 0 0 0 0 12h3',
  ),
  highlighter: draw('surligneur', 'M15 4l5 5-8 8H7v-5z M4 20h8'),
  letterB: draw('lettre B grasse', 'M7 5h6a3.5 3.5 0 0 1 0 7H7z M7 12h7a3.5 3.5 0 0 1 0 7H7z'),
  letterI: draw('lettre I penchée', 'M10 5h8 M6 19h8 M14 5l-4 14'),
  letterU: draw('lettre U soulignée', 'M7 4v7a5 5 0 0 0 10 0V4 M5 20h14'),
  letterS: draw(
    'lettre S barrée horizontalement',
    'M5 12h14 M16 7.5c0-1.8-1.8-3-4-3s-4 1.2-4 3 M8 16.5c0 1.8 1.8 3 4 3s4-1.2 4-3',
  ),
  subscript: draw('lettre X avec un petit 2 en bas', 'M4 6l8 10 M12 6l-8 10 M16 16h4l-4 4h4'),
  superscript: draw('lettre X avec un petit 2 en haut', 'M4 8l8 10 M12 8l-8 10 M16 3h4l-4 4h4'),
  heading1: draw('lettre H suivie du chiffre 1', 'M4 6v12 M12 6v12 M4 12h8 M17 10l2-1.5V18'),
  heading2: draw(
    'lettre H suivie du chiffre 2',
    'M4 6v12 M12 6v12 M4 12h8 M16 10a2 2 0 0 1 4 .5c0 2-4 4-4 7.5h4',
  ),
  heading3: draw(
    'lettre H suivie du chiffre 3',
    'M4 6v12 M12 6v12 M4 12h8 M16 9h4l-2.5 3a2.5 2.5 0 1 1-1.5 4.5',
  ),
  numberedList: draw(
    'liste numérotée',
    'M10 6h10 M10 12h10 M10 18h10 M4 5l1.5-1V9 M3.5 14.5a1.5 1.5 0 0 1 3 .5L3.5 19h3',
  ),
  checklist: draw(
    'liste de cases cochées',
    'M3 5l1.5 1.5L7 4 M3 12l1.5 1.5L7 11 M3 19l1.5 1.5L7 18 M11 6h10 M11 13h10 M11 20h10',
  ),
  indent: draw(
    'lignes avec une flèche vers la droite',
    'M3 8l3 3-3 3 M10 6h11 M10 11h11 M10 16h11 M3 20h18',
  ),
  outdent: draw(
    'lignes avec une flèche vers la gauche',
    'M7 8l-3 3 3 3 M10 6h11 M10 11h11 M10 16h11 M3 20h18',
  ),
  alignLeft: draw('lignes alignées à gauche', 'M4 6h16 M4 10h10 M4 14h16 M4 18h10'),
  alignCenter: draw('lignes centrées', 'M4 6h16 M7 10h10 M4 14h16 M7 18h10'),
  alignRight: draw('lignes alignées à droite', 'M4 6h16 M10 10h10 M4 14h16 M10 18h10'),
  alignJustify: draw('lignes justifiées', 'M4 6h16 M4 10h16 M4 14h16 M4 18h16'),
  letterA: draw('lettre A soulignée d’un trait épais', 'M6 16l6-12 6 12 M8.5 11h7 M4 20h16'),
  codeBlock: draw(
    'cadre contenant des chevrons de code',
    'M3 4h18v16H3z M10 9l-3 3 3 3 M14 9l3 3-3 3',
  ),
  unlink: draw(
    'deux maillons de chaîne séparés',
    'M9 15l-1 1a3.5 3.5 0 0 1-5-5l1-1 M15 9l1-1a3.5 3.5 0 0 1 5 5l-1 1 M8 3v3 M3 8h3 M16 21v-3 M21 16h-3',
  ),
  stack: draw('pile de trois plaques', 'M12 3l9 5-9 5-9-5z M3 12l9 5 9-5 M3 16l9 5 9-5'),
  tray: draw(
    'plateau avec une flèche vers le bas',
    'M12 3v10 M8 9l4 4 4-4 M3 14h5l1 2h6l1-2h5v6H3z',
  ),
  reportPage: draw(
    'feuille avec un graphique montant',
    'M6 3h9l4 4v14H6z M14 3v5h5 M9 17v-3 M12 17v-5 M15 17v-2',
  ),
  document: draw(
    'feuille avec des lignes de texte',
    'M6 3h9l4 4v14H6z M14 3v5h5 M9 12h6 M9 15h6 M9 18h4',
  ),
  microphoneOff: draw(
    'micro barré',
    'M9 5a3 3 0 0 1 6 0v6 M15 13.5A3 3 0 0 1 9 11V9 M5 11a7 7 0 0 0 11.5 5.4 M19 11a7 7 0 0 1-.4 2.3 M12 18v3 M3 3l18 18',
  ),
  terminal: draw('fenêtre de commande avec une invite', 'M3 4h18v16H3z M7 9l3 3-3 3 M12 15h5'),
  printer: draw('imprimante', 'M6 9V3h12v6 M6 18H3v-8h18v8h-3 M6 14h12v7H6z'),
  bolt: draw('éclair', 'M13 2L4 14h7l-1 8 9-12h-7z'),
  split: draw(
    'flèche qui se divise en deux',
    'M12 21v-7 M12 14L6 8 M12 14l6-6 M6 3v5h5 M18 3v5h-5',
  ),
  layers: draw('deux cadres décalés', 'M4 8h12v12H4z M8 4h12v12'),
  condense: draw(
    'flèches qui resserrent des lignes',
    'M4 12h16 M12 3v5 M9 6l3 3 3-3 M12 21v-5 M9 18l3-3 3 3',
  ),
  fingerprint: draw(
    'empreinte digitale',
    'M12 4a7 7 0 0 0-7 7v2 M12 4a7 7 0 0 1 7 7v4 M9 20c1-2 1.5-4.5 1.5-8a1.5 1.5 0 0 1 3 0c0 3-.5 6-2 9 M15.5 19c.8-2 1-4 1-6 M7 17c.5-1.5.7-3 .7-5a4.3 4.3 0 0 1 7-3.4',
  ),
  circle: draw('cercle', 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z'),
} as const;

// Modifiers keep drawing and description together.
const SLASH = 'M4 4l16 16';
function not(base: Drawing): Drawing {
  return { desc: `${base.desc} avec une barre diagonale`, d: `${base.d} ${SLASH}` };
}
function withBadge(base: Drawing, badge: Drawing, where: string): Drawing {
  return { desc: `${base.desc} avec ${where}`, d: `${base.d} ${badge.d}` };
}
const SMALL_PLUS = 'M18 15v6 M15 18h6';
const SMALL_CHECK = 'M15 18.5l2 2 4-4.5';
const SMALL_CROSS = 'M15.5 15.5l5 5 M20.5 15.5l-5 5';
const SMALL_DOT = 'M19 4.5a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z';
function plus(base: Drawing): Drawing {
  return withBadge(base, draw('', SMALL_PLUS), 'un petit signe plus');
}
function checked(base: Drawing): Drawing {
  return withBadge(base, draw('', SMALL_CHECK), 'une petite coche');
}
function crossed(base: Drawing): Drawing {
  return withBadge(base, draw('', SMALL_CROSS), 'une petite croix');
}
function dotted(base: Drawing): Drawing {
  return withBadge(base, draw('', SMALL_DOT), 'une pastille');
}
function labelled(base: Drawing, mark: string, d: string): Drawing {
  return { desc: `${base.desc} marqué ${mark}`, d: `${base.d} ${d}` };
}

// Date range drawings: a calendar with a mark telling the span.
const DAY_MARKS: Record<string, [string, string]> = {
  today: ["d'un point au centre", 'M12 14.5h.01'],
  yesterday: ["d'une flèche vers la gauche", 'M14.5 15h-5 M11.5 13l-2 2 2 2'],
  thisWeek: ["d'une ligne pleine", 'M7 14h10'],
  lastWeek: ["d'une ligne et d'une flèche vers la gauche", 'M9 16h8 M9 16l2-2'],
  thisMonth: ['de deux lignes', 'M7 13h10 M7 16.5h10'],
  lastMonth: ["de deux lignes et d'une flèche vers la gauche", 'M10 13h7 M10 16.5h7 M7 15l2-2'],
  thisYear: ['de trois lignes', 'M7 12.5h10 M7 15h10 M7 17.5h10'],
  lastYear: [
    "de trois lignes et d'une flèche vers la gauche",
    'M10 12.5h7 M10 15h7 M10 17.5h7 M7 15l2-2',
  ],
  last7Days: ['du chiffre 7', 'M9.5 13h5l-3 5'],
  last30Days: ['du chiffre 30', 'M7 13h3l-1.5 2a1.5 1.5 0 1 1-1.5 2.5 M13 13h3v5h-3z'],
  last12Months: ['du chiffre 12', 'M8 14l1.5-1v5 M12.5 13.5a1.5 1.5 0 0 1 3 .5L12.5 18h3'],
};
function day(mark: string): Drawing {
  const [what, d] = DAY_MARKS[mark] ?? ['', ''];
  return labelled(V.calendar, what, d);
}
function older(mark: string): Drawing {
  const base = day(mark);
  return {
    desc: `${base.desc}, avec une petite flèche vers la gauche en bas`,
    d: `${base.d} M1.5 21.5h5 M1.5 21.5l2-2 M1.5 21.5l2 2`,
  };
}

function group(entries: Record<string, Drawing>): {
  icons: Record<string, string>;
  desc: Record<string, string>;
} {
  const icons: Record<string, string> = {};
  const desc: Record<string, string> = {};
  for (const [key, drawing] of Object.entries(entries)) {
    icons[key] = svg(drawing.d);
    desc[key] = drawing.desc;
  }
  return { icons, desc };
}

const GROUPS = {
  SETTINGS_SECTION_ICONS: group({
    calwend: V.shieldEnvelope,
    accounts: V.user,
    signatures: V.pen,
    appearance: V.halfCircle,
    security: V.shieldCheck,
    language: V.globe,
    notifications: V.bell,
    rules: V.funnel,
    sorting: V.sortLines,
    keyboard: V.keyboard,
    aiAssistant: V.sparkles,
    addons: V.puzzle,
    readReceipts: V.doubleCheck,
    archive: V.archive,
    storage: V.database,
    updates: V.refresh,
  }),
  ADDON_PERMISSION_ICONS: group({
    'mail.read': V.envelopeOpen,
    'mail.write': withBadge(V.envelope, draw('', 'M14 20l1-3 5-5 2 2-5 5z'), 'un petit stylo'),
    'mail.send': V.plane,
    'mail.subscribe': dotted(V.bell),
    'ui.panel': V.layoutRight,
    'storage.private': withBadge(
      V.database,
      draw('', 'M16 18h6v4h-6z M17.5 18v-1.5a1.5 1.5 0 0 1 3 0V18'),
      'un petit cadenas',
    ),
    'net.fetch': V.globe,
    'account.provision': V.key,
    'account.provision.read': withBadge(
      V.key,
      draw('', 'M15 19s1.5-2.5 4-2.5 4 2.5 4 2.5-1.5 2.5-4 2.5-4-2.5-4-2.5z'),
      'un petit œil',
    ),
    'copilot.provide': V.bubbles,
    'ai.assist': V.sparkles,
    'ai.hestramo': withBadge(V.sparkles, draw('', 'M3 19h6v3H3z'), 'un socle'),
  }),
  ACCOUNT_TRANSFER_ICONS: group({ toPhone: V.phone, scan: V.scan, discover: V.waves }),
  DOCK_ICONS: group({
    bottom: V.layoutBottom,
    right: V.layoutRight,
    minimize: V.minimizeBox,
    maximize: V.maximizeBox,
    source: V.code,
  }),
  READ_ALOUD_ICONS: group({ start: V.speaker, stop: V.square }),
  FIND_IN_MESSAGE_ICONS: group({
    find: V.search,
    previous: V.chevronUp,
    next: V.chevronDown,
    close: V.cross,
  }),
  MESSAGE_LIST_MENU_ICONS: group({ filter: V.funnel, sort: V.sortLines }),
  SHAPE_ICONS: group({
    copy: V.copy,
    chevronLeft: V.chevronLeft,
    chevronRight: V.chevronRight,
    chevronUp: V.chevronUp,
    chevronDown: V.chevronDown,
  }),
  MESSAGE_LIST_ICONS: group({
    high: labelled(V.exclamation, "d'une flèche vers le haut", 'M18 8V4 M16 6l2-2 2 2'),
    low: labelled(V.exclamation, "d'une flèche vers le bas", 'M18 4v4 M16 6l2 2 2-2'),
    normal: V.dot,
    notHigh: not(labelled(V.exclamation, "d'une flèche vers le haut", 'M18 8V4 M16 6l2-2 2 2')),
    notLow: not(labelled(V.exclamation, "d'une flèche vers le bas", 'M18 4v4 M16 6l2 2 2-2')),
    notNormal: not(V.dot),
    tag: V.tag,
    untagged: not(V.tag),
    tagClear: crossed(V.tag),
    muted: V.speakerMuted,
    screener: V.hand,
    vip: V.crown,
    sender: V.user,
    notSender: not(V.user),
    contact: V.card,
    notContact: not(V.card),
    toMe: labelled(V.user, "d'une flèche entrante", 'M1 9h4 M3 7l2 2-2 2'),
    onlyMe: labelled(V.user, "d'un chiffre 1", 'M19 4l1.5-1v5'),
    ccMe: labelled(V.users, "d'une flèche entrante", 'M1 9h4 M3 7l2 2-2 2'),
    fromMe: labelled(V.user, "d'une flèche sortante", 'M19 9h4 M21 7l2 2-2 2'),
    notToMe: not(labelled(V.user, "d'une flèche entrante", 'M1 9h4 M3 7l2 2-2 2')),
    notOnlyMe: not(labelled(V.user, "d'un chiffre 1", 'M19 4l1.5-1v5')),
    notCcMe: not(labelled(V.users, "d'une flèche entrante", 'M1 9h4 M3 7l2 2-2 2')),
    notFromMe: not(labelled(V.user, "d'une flèche sortante", 'M19 9h4 M21 7l2 2-2 2')),
    awaitingReply: V.hourglass,
    today: day('today'),
    yesterday: day('yesterday'),
    thisWeek: day('thisWeek'),
    lastWeek: day('lastWeek'),
    thisMonth: day('thisMonth'),
    lastMonth: day('lastMonth'),
    thisYear: day('thisYear'),
    lastYear: day('lastYear'),
    last7Days: day('last7Days'),
    olderThan7Days: older('last7Days'),
    last30Days: day('last30Days'),
    olderThan30Days: older('last30Days'),
    last12Months: day('last12Months'),
    olderThanYear: older('last12Months'),
    notToday: not(day('today')),
    notYesterday: not(day('yesterday')),
    notThisWeek: not(day('thisWeek')),
    notLastWeek: not(day('lastWeek')),
    notThisMonth: not(day('thisMonth')),
    notLastMonth: not(day('lastMonth')),
    notThisYear: not(day('thisYear')),
    notLastYear: not(day('lastYear')),
    notLast12Months: not(day('last12Months')),
    pin: V.pin,
    answered: V.reply,
    forwarded: V.forward,
    large: V.weight,
    attachment: V.paperclip,
    flag: V.flag,
    checkMail: V.refresh,
    workOnline: V.wifi,
    workOffline: not(V.wifi),
    sortAscending: V.sortAsc,
    sortDescending: V.sortDesc,
    reply: V.reply,
    replyAll: V.replyAll,
    forward: V.forward,
    markRead: V.envelopeOpen,
    markUnread: dotted(V.envelope),
    archive: V.archive,
    delete: V.trash,
    junk: V.warning,
    notJunk: checked(V.envelope),
    unchecked: V.box,
    checked: V.boxCheck,
    mixed: V.boxMixed,
  }),
  CONTACTS_ICONS: group({
    contact: V.user,
    group: V.users,
    addContact: plus(V.user),
    addGroup: plus(V.users),
    edit: V.pen,
    delete: V.trash,
    import: V.download,
    export: V.upload,
    directory: V.building,
    card: V.card,
    mail: V.envelope,
    phone: V.phone,
    address: V.mapPin,
    birthday: V.cake,
    favourite: V.star,
    search: V.search,
  }),
  AGENDA_ICONS: group({
    calendar: V.calendar,
    newEvent: plus(V.calendar),
    today: day('today'),
    previous: V.chevronLeft,
    next: V.chevronRight,
    day: labelled(V.calendar, "d'une colonne", 'M10 12v6 M14 12v6'),
    week: V.columns,
    month: V.gridMonth,
    agenda: V.bulletList,
    time: V.clock,
    reminder: V.bell,
    location: V.mapPin,
    attendees: V.users,
    recurring: V.refresh,
    accept: V.check,
    decline: V.cross,
    tentative: draw("point d'interrogation", 'M9 9a3 3 0 1 1 4 2.8c-.7.3-1 .9-1 1.6V15 M12 19v.01'),
    invitation: V.envelopeOpen,
    freeBusy: V.hourglass,
    subscribe: V.rss,
    import: V.download,
    export: V.upload,
    delete: V.trash,
  }),
  TASKS_ICONS: group({
    task: V.task,
    newTask: plus(V.task),
    done: V.boxCheck,
    todo: V.box,
    due: V.clock,
    priority: V.exclamation,
    list: V.bulletList,
    note: V.note,
  }),
  FOLDER_MANAGEMENT_ICONS: group({
    create: plus(V.folder),
    rename: withBadge(V.folder, draw('', 'M14 20l1-3 5-5 2 2-5 5z'), 'un petit stylo'),
    delete: V.trash,
    import: V.download,
    export: V.upload,
    favourite: V.star,
    runRules: V.funnel,
    compact: V.condense,
    subscriptions: checked(V.folder),
  }),
  FEEDS_ICONS: group({
    feed: V.rss,
    add: plus(V.rss),
    remove: V.trash,
    refresh: V.refresh,
    markRead: V.check,
    openLink: V.link,
    import: V.download,
    export: V.upload,
    warning: V.warning,
    unread: V.dot,
    star: V.star,
  }),
  FOLDER_ROLE_ICONS: group({
    inbox: V.inbox,
    sent: V.plane,
    drafts: V.page,
    archive: V.archive,
    trash: V.trash,
    junk: V.warning,
    all: V.stack,
    flagged: V.flag,
    folder: V.folder,
  }),
  COMPOSE_FORMAT_ICONS: group({
    bold: V.letterB,
    italic: V.letterI,
    underline: V.letterU,
    strikethrough: V.letterS,
    subscript: V.subscript,
    superscript: V.superscript,
    code: V.code,
    codeBlock: V.codeBlock,
    heading1: V.heading1,
    heading2: V.heading2,
    heading3: V.heading3,
    quote: V.quote,
    bulletList: V.bulletList,
    numberedList: V.numberedList,
    checklist: V.checklist,
    indent: V.indent,
    outdent: V.outdent,
    alignLeft: V.alignLeft,
    alignCenter: V.alignCenter,
    alignRight: V.alignRight,
    alignJustify: V.alignJustify,
    link: V.link,
    unlink: V.unlink,
    image: V.image,
    table: V.table,
    horizontalRule: V.rule,
    clearFormatting: V.eraser,
    undo: V.undo,
    redo: V.redo,
    textColor: V.letterA,
    highlight: V.highlighter,
  }),
  MESSAGE_CATEGORY_ICONS: group({
    all: V.inbox,
    primary: V.star,
    social: V.users,
    promotions: V.tag,
    newsletters: V.document,
    transactions: V.card,
    updates: V.bell,
  }),
  APP_NAV_ICONS: group({
    mail: V.envelope,
    contacts: V.users,
    agenda: V.calendar,
    tasks: V.task,
    feeds: V.rss,
    settings: V.gear,
    addons: V.puzzle,
    validation: V.stethoscope,
    lomerand: V.truck,
  }),
};

const SINGLES: Record<string, Drawing> = {
  AUTH_SCREEN_ICON: V.padlock,
  MESSAGE_IMPORTANT_ICON: V.exclamation,
  CR_VALIDATION_ICON: checked(V.document),
  ACCOUNT_OFFLINE_ICON: not(V.cloud),
  INVITATION_ICON: V.envelopeOpen,
  DELIVERY_REPORT_ICON: V.reportPage,
  FOLLOW_UP_ICON: V.flag,
  SNOOZE_ICON: V.zzz,
  MOVE_TO_FOLDER_ICON: withBadge(
    V.folder,
    draw('', 'M9 13h6 M13 11l2 2-2 2'),
    'une flèche vers la droite',
  ),
  REDIRECT_ICON: V.split,
  QUICK_REPLY_ICON: withBadge(V.bubble, draw('', 'M10 13l2-4h-3l2-4'), 'un éclair'),
  ATTACHMENT_RISK_ICON: withBadge(
    V.paperclip,
    draw('', 'M19 14v3 M19 20v.01'),
    "un point d'exclamation",
  ),
  FIRST_CONTACT_ICON: plus(V.user),
  UNVERIFIED_SENDER_ICON: withBadge(
    V.user,
    draw('', 'M17 15a2 2 0 1 1 2.5 1.9V18 M19.5 21v.01'),
    "un point d'interrogation",
  ),
  APP_LOCK_ICON: V.padlock,
  SETTINGS_BACKUP_ICON: V.tray,
  PROFILE_IMPORT_ICON: V.download,
  BLOCKED_SENDER_ICON: withBadge(
    V.user,
    draw('', 'M18.5 14a3.5 3.5 0 1 0 0 7 3.5 3.5 0 0 0 0-7z M16 20l5-5'),
    "un cercle d'interdiction",
  ),
  SERVER_RULES_ICON: withBadge(V.funnel, draw('', 'M16 17h6v5h-6z M16 19.5h6'), 'un petit serveur'),
  QUICK_STEP_ICON: V.bolt,
  TRACKER_BLOCKED_ICON: not(V.eye),
  LINK_ICON: V.link,
  LIGHT_BACKGROUND_ICON: V.sun,
  SUMMARY_ICON: V.textLines,
  CONDENSE_ICON: V.condense,
  TRANSLATE_ICON: V.translate,
  CONVERSATION_ICON: V.bubbles,
  QUOTED_HISTORY_ICON: V.quote,
  ATTACHED_MESSAGE_ICON: withBadge(
    V.envelope,
    draw('', 'M15 18l5-5a2 2 0 0 1 3 3l-5 5'),
    'un trombone',
  ),
  NOTIFICATIONS_PAUSED_ICON: not(V.bell),
  LOCAL_AGENT_UNAVAILABLE_ICON: not(V.terminal),
  PENDING_ACTIONS_ICON: V.hourglass,
  COMPOSE_NEW_ICON: V.pen,
  DRAFT_ICON: V.page,
  COMPOSE_SEND_ICON: V.plane,
  SEND_AND_ARCHIVE_ICON: withBadge(
    V.plane,
    draw('', 'M15 17h7v2h-7z M16 19v3h5v-3'),
    "une petite boîte d'archives",
  ),
  TEMPLATE_ICON: V.layers,
  COMMAND_PALETTE_ICON: V.command,
  MORE_ACTIONS_ICON: V.moreDots,
  SEARCH_ICON: V.search,
  TASKLET_ICON: V.task,
  SEARCH_FOLDER_ICON: withBadge(
    V.folder,
    draw('', 'M11 10.5a2.5 2.5 0 1 0 0 5 2.5 2.5 0 0 0 0-5z M13 15l2 2'),
    'une loupe',
  ),
  LOMERAND_ICON: V.truck,
};

export const SETTINGS_SECTION_ICONS = GROUPS.SETTINGS_SECTION_ICONS.icons;
export const ADDON_PERMISSION_ICONS = GROUPS.ADDON_PERMISSION_ICONS.icons;
export const ACCOUNT_TRANSFER_ICONS = GROUPS.ACCOUNT_TRANSFER_ICONS.icons;
export const DOCK_ICONS = GROUPS.DOCK_ICONS.icons;
export const READ_ALOUD_ICONS = GROUPS.READ_ALOUD_ICONS.icons;
export const FIND_IN_MESSAGE_ICONS = GROUPS.FIND_IN_MESSAGE_ICONS.icons;
export const MESSAGE_LIST_MENU_ICONS = GROUPS.MESSAGE_LIST_MENU_ICONS.icons;
export const SHAPE_ICONS = GROUPS.SHAPE_ICONS.icons;
export const MESSAGE_LIST_ICONS = GROUPS.MESSAGE_LIST_ICONS.icons;
export const CONTACTS_ICONS = GROUPS.CONTACTS_ICONS.icons;
export const AGENDA_ICONS = GROUPS.AGENDA_ICONS.icons;
export const TASKS_ICONS = GROUPS.TASKS_ICONS.icons;
export const FOLDER_MANAGEMENT_ICONS = GROUPS.FOLDER_MANAGEMENT_ICONS.icons;
export const FEEDS_ICONS = GROUPS.FEEDS_ICONS.icons;
export const FOLDER_ROLE_ICONS = GROUPS.FOLDER_ROLE_ICONS.icons;
export const COMPOSE_FORMAT_ICONS = GROUPS.COMPOSE_FORMAT_ICONS.icons;
export const MESSAGE_CATEGORY_ICONS = GROUPS.MESSAGE_CATEGORY_ICONS.icons;
export const APP_NAV_ICONS = GROUPS.APP_NAV_ICONS.icons;

const single = (name: string): string => svg(SINGLES[name]?.d ?? '');
export const AUTH_SCREEN_ICON = single('AUTH_SCREEN_ICON');
export const MESSAGE_IMPORTANT_ICON = single('MESSAGE_IMPORTANT_ICON');
export const CR_VALIDATION_ICON = single('CR_VALIDATION_ICON');
export const ACCOUNT_OFFLINE_ICON = single('ACCOUNT_OFFLINE_ICON');
export const INVITATION_ICON = single('INVITATION_ICON');
export const DELIVERY_REPORT_ICON = single('DELIVERY_REPORT_ICON');
export const FOLLOW_UP_ICON = single('FOLLOW_UP_ICON');
export const SNOOZE_ICON = single('SNOOZE_ICON');
export const MOVE_TO_FOLDER_ICON = single('MOVE_TO_FOLDER_ICON');
export const REDIRECT_ICON = single('REDIRECT_ICON');
export const QUICK_REPLY_ICON = single('QUICK_REPLY_ICON');
export const ATTACHMENT_RISK_ICON = single('ATTACHMENT_RISK_ICON');
export const FIRST_CONTACT_ICON = single('FIRST_CONTACT_ICON');
export const UNVERIFIED_SENDER_ICON = single('UNVERIFIED_SENDER_ICON');
export const APP_LOCK_ICON = single('APP_LOCK_ICON');
export const SETTINGS_BACKUP_ICON = single('SETTINGS_BACKUP_ICON');
export const PROFILE_IMPORT_ICON = single('PROFILE_IMPORT_ICON');
export const BLOCKED_SENDER_ICON = single('BLOCKED_SENDER_ICON');
export const SERVER_RULES_ICON = single('SERVER_RULES_ICON');
export const QUICK_STEP_ICON = single('QUICK_STEP_ICON');
export const TRACKER_BLOCKED_ICON = single('TRACKER_BLOCKED_ICON');
export const LINK_ICON = single('LINK_ICON');
export const LIGHT_BACKGROUND_ICON = single('LIGHT_BACKGROUND_ICON');
export const SUMMARY_ICON = single('SUMMARY_ICON');
export const CONDENSE_ICON = single('CONDENSE_ICON');
export const TRANSLATE_ICON = single('TRANSLATE_ICON');
export const CONVERSATION_ICON = single('CONVERSATION_ICON');
export const QUOTED_HISTORY_ICON = single('QUOTED_HISTORY_ICON');
export const ATTACHED_MESSAGE_ICON = single('ATTACHED_MESSAGE_ICON');
export const NOTIFICATIONS_PAUSED_ICON = single('NOTIFICATIONS_PAUSED_ICON');
export const LOCAL_AGENT_UNAVAILABLE_ICON = single('LOCAL_AGENT_UNAVAILABLE_ICON');
export const PENDING_ACTIONS_ICON = single('PENDING_ACTIONS_ICON');
export const COMPOSE_NEW_ICON = single('COMPOSE_NEW_ICON');
export const DRAFT_ICON = single('DRAFT_ICON');
export const COMPOSE_SEND_ICON = single('COMPOSE_SEND_ICON');
export const SEND_AND_ARCHIVE_ICON = single('SEND_AND_ARCHIVE_ICON');
export const TEMPLATE_ICON = single('TEMPLATE_ICON');
export const COMMAND_PALETTE_ICON = single('COMMAND_PALETTE_ICON');
export const MORE_ACTIONS_ICON = single('MORE_ACTIONS_ICON');
export const SEARCH_ICON = single('SEARCH_ICON');
export const TASKLET_ICON = single('TASKLET_ICON');
export const SEARCH_FOLDER_ICON = single('SEARCH_FOLDER_ICON');
export const LOMERAND_ICON = single('LOMERAND_ICON');

/** The names of the icon groups, as they appear in icon paths. */
export const ICON_GROUP_NAMES: readonly string[] = Object.keys(GROUPS);

/** One French sentence per icon path ("GROUP.key" or "NAME_ICON") describing its drawing. */
export const ICON_APPEARANCE: Readonly<Record<string, string>> = (() => {
  const out: Record<string, string> = {};
  for (const [name, g] of Object.entries(GROUPS)) {
    for (const [key, desc] of Object.entries(g.desc)) out[`${name}.${key}`] = desc;
  }
  for (const [name, drawing] of Object.entries(SINGLES)) out[name] = drawing.desc;
  return out;
})();

/** The SVG text at an icon path, or undefined when there is none. */
export function socleIconAt(path: string): string | undefined {
  if (Object.hasOwn(SINGLES, path)) return single(path);
  const dot = path.indexOf('.');
  if (dot < 0) return undefined;
  const groupName = path.slice(0, dot);
  const key = path.slice(dot + 1);
  if (!Object.hasOwn(GROUPS, groupName)) return undefined;
  const icons = GROUPS[groupName as keyof typeof GROUPS].icons;
  return Object.hasOwn(icons, key) ? icons[key] : undefined;
}

/** Older sprite names of the products and the library icon that replaces each, if any. */
export const SPRITE_EQUIVALENTS: Readonly<Record<string, string | null>> = {
  user: 'SETTINGS_SECTION_ICONS.accounts',
  shield: 'SETTINGS_SECTION_ICONS.security',
  key: 'ADDON_PERMISSION_ICONS.account.provision',
  database: 'SETTINGS_SECTION_ICONS.storage',
  trash: 'FOLDER_ROLE_ICONS.trash',
  refresh: 'FEEDS_ICONS.refresh',
  'alert-triangle': 'FEEDS_ICONS.warning',
  download: 'CONTACTS_ICONS.import',
  building: 'CONTACTS_ICONS.directory',
  mail: 'ADDON_PERMISSION_ICONS.mail.read',
  users: 'CONTACTS_ICONS.group',
  devices: null,
  apps: null,
  'log-out': null,
  'check-circle': null,
  card: null,
};

/** The library icon replacing an older sprite name; throws when there is none. */
export function socleIconFor(name: string): string {
  if (!Object.hasOwn(SPRITE_EQUIVALENTS, name)) {
    throw new Error(`icône « ${name} » absente de la table de correspondance`);
  }
  const path = SPRITE_EQUIVALENTS[name];
  if (path == null) {
    throw new Error(`icône « ${name} » : AUCUN ÉQUIVALENT dans le socle, garder l'ancien dessin`);
  }
  const icon = socleIconAt(path);
  if (icon === undefined) {
    throw new Error(`icône « ${name} » : « ${path} » n'existe pas dans le socle`);
  }
  return icon;
}

/** The library icon for an older sprite name as a sprite `symbol` with id "icon-<name>". */
export function socleSpriteSymbol(name: string): string {
  const icon = socleIconFor(name);
  const open = icon.slice(0, icon.indexOf('>') + 1);
  const inner = icon.slice(open.length, icon.lastIndexOf('</svg>'));
  const viewBox = /viewBox="([^"]*)"/.exec(open)?.[1] ?? '0 0 24 24';
  const keep = [
    ...open.matchAll(/ (fill|stroke|stroke-width|stroke-linecap|stroke-linejoin)="([^"]*)"/g),
  ]
    .map((m) => ` ${m[1]}="${m[2]}"`)
    .join('');
  return `<symbol id="icon-${name}" viewBox="${viewBox}"${keep}>${inner}</symbol>`;
}

/** Problems of a page's sprite: symbols missing from the table, local drawings the library replaces. */
export function spriteViolations(spriteMarkup: string): string[] {
  const problems: string[] = [];
  for (const match of spriteMarkup.matchAll(
    /<symbol\b[^>]*\bid="icon-([^"]+)"[^>]*>[\s\S]*?<\/symbol>/g,
  )) {
    const name = match[1] ?? '';
    if (!Object.hasOwn(SPRITE_EQUIVALENTS, name)) {
      problems.push(`${name} : absente de la table, à trancher`);
      continue;
    }
    const path = SPRITE_EQUIVALENTS[name];
    // A symbol made from the library's own drawing is not a local drawing.
    if (path != null && match[0] !== socleSpriteSymbol(name)) {
      problems.push(`${name} : dessin local alors que le socle a ${path}`);
    }
  }
  return problems;
}
