// A page opened from the disk cannot load its module (browsers refuse module
// scripts from file: addresses), so it would stay on its loading line for
// good: the line says what to do instead.

const TEXTS = {
  fr:
    "Cette page ne s'ouvre pas comme un fichier. Ouvrez l'application VOLDRANE ; " +
    'pour essayer le mode démonstration, servez ce dossier en HTTP (par exemple ' +
    '« python3 -m http.server » dans le dossier ui-servi) puis ouvrez http://127.0.0.1:8000/.',
  en:
    'This page cannot be opened as a file. Open the VOLDRANE application; ' +
    'to try the demonstration, serve this folder over HTTP (for example ' +
    '“python3 -m http.server” in the ui-servi folder) and open http://127.0.0.1:8000/.',
};

/** Replaces the loading line when the page was opened as a file; true when it did. */
export function explainFileOpening(doc: Document): boolean {
  if (doc.location?.protocol !== 'file:') return false;
  const line = doc.querySelector('#app > p');
  if (!line) return false;
  const language = doc.defaultView?.navigator.language ?? 'fr';
  line.textContent = language.toLowerCase().startsWith('fr') ? TEXTS.fr : TEXTS.en;
  line.setAttribute('role', 'alert');
  line.setAttribute('data-role', 'opened-as-file');
  return true;
}
