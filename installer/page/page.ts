// The installer window's page: folder line, progress and buttons. The program
// owns the folder choice, the install and the window; the page talks to it
// through window.ipc and the program calls the page's four functions.

import type { detectPlatform, mountTitleBar, installTooltips } from '../../ui-socle/index.ts';
import TEXTES from '../textes.json' with { type: 'json' };
import { chooseTexts, translateWith } from './texts.ts';

declare const socle: {
  detectPlatform: typeof detectPlatform;
  mountTitleBar: typeof mountTitleBar;
  installTooltips: typeof installTooltips;
};
declare const VERSION: string;

interface InstallerWindow extends Window {
  LANGUE?: string;
  ipc?: { postMessage(body: string): void };
  afficherDossier?: (folder: string) => void;
  progres?: (key: string, percent: number, ...values: string[]) => void;
  echec?: (key: string, ...values: string[]) => void;
  termine?: () => void;
}

const win = window as InstallerWindow;
const texts = chooseTexts(TEXTES, win.LANGUE, navigator.language);
const tr = (key: string, ...values: unknown[]): string => translateWith(texts, key, values);

document.documentElement.lang = win.LANGUE || 'fr';

function envoyer(command: string): void {
  win.ipc?.postMessage(JSON.stringify({ c: command }));
}

function byId<T extends HTMLElement>(id: string): T {
  const element = document.getElementById(id);
  if (!element) throw new Error(`élément ${id} absent`);
  return element as T;
}

const chemin = byId<HTMLElement>('chemin');
const msg = byId<HTMLParagraphElement>('msg');
const avancement = byId<HTMLProgressElement>('avancement');
const modifier = byId<HTMLButtonElement>('modifier');
const annuler = byId<HTMLButtonElement>('annuler');
const action = byId<HTMLButtonElement>('action');
let installed = false;

for (const element of document.querySelectorAll<HTMLElement>('[data-t]')) {
  element.textContent = tr(element.dataset.t ?? '', VERSION);
}

const barre = byId<HTMLElement>('barre');
socle.mountTitleBar(barre, {
  translate: (key) => tr(key),
  windowControls: {
    platform: socle.detectPlatform(navigator),
    onAction: (control) => envoyer(control),
  },
});
socle.installTooltips(document);
barre.addEventListener('mousedown', (event) => {
  if (event.button !== 0) return;
  if ((event.target as Element).closest('button')) return;
  envoyer('glisser');
});

function setButtons(enabled: boolean): void {
  modifier.disabled = !enabled;
  annuler.disabled = !enabled;
  action.disabled = !enabled;
}

win.afficherDossier = (folder) => {
  chemin.textContent = folder;
};
win.progres = (key, percent, ...values) => {
  msg.textContent = tr(key, ...values);
  msg.removeAttribute('data-vd-form-error');
  msg.setAttribute('role', 'status');
  avancement.value = percent;
};
win.echec = (key, ...values) => {
  msg.textContent = tr("Échec de l'installation :\n{0}", tr(key, ...values));
  msg.setAttribute('data-vd-form-error', '');
  msg.setAttribute('role', 'alert');
  annuler.textContent = tr('Fermer');
  action.textContent = tr('Réessayer');
  setButtons(true);
};
win.termine = () => {
  installed = true;
  annuler.textContent = tr('Fermer');
  action.textContent = tr('Ouvrir VOLDRANE');
  annuler.disabled = false;
  action.disabled = false;
  action.focus();
};

modifier.addEventListener('click', () => envoyer('choisir'));
annuler.addEventListener('click', () => envoyer('close'));
action.addEventListener('click', () => {
  if (installed) {
    envoyer('ouvrir');
    return;
  }
  setButtons(false);
  envoyer('lancer');
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') annuler.click();
  if (event.key === 'Enter' && !action.disabled) {
    event.preventDefault();
    action.click();
  }
});

action.focus();
envoyer('pret');
