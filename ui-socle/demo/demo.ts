// The library's demonstration page: every window and view component on one
// screen, for the browser checks and for looking at the library by eye.
// ?theme=light|dark and ?density=… set the root attributes.

import {
  APP_NAV_ICONS,
  FOLDER_ROLE_ICONS,
  SEARCH_ICON,
  SHAPE_ICONS,
  SPINNER_HTML,
  aiMarkdownHtml,
  aiMention,
  applyPlatform,
  bindBusyIndicator,
  bindDiagnosticReport,
  bindEditorTabs,
  bindInfoCards,
  bindLiveRelay,
  bindNoticeBubbles,
  bindSidePanels,
  bindSideSections,
  bindViewSplitters,
  bindWindowResizeHandles,
  createViewSizeMemory,
  installTooltips,
  mountAssistantThinking,
  mountStatusBar,
  mountTitleBar,
  socleStyleSheet,
  type Translate,
  type WindowRect,
} from '../index.ts';

const FRENCH: Record<string, string> = {
  'socle.notice.close': 'Fermer',
  'socle.notice.report': 'Signaler le problème',
  'socle.busy': 'En cours : {task}…',
  'socle.busy.generic': 'Opération en cours…',
  'socle.diagnostics.title': 'Signaler un problème',
  'socle.diagnostics.intro': 'Le journal ci-dessous ne contient ni message ni adresse.',
  'socle.diagnostics.comment': 'Que s’est-il passé ?',
  'socle.diagnostics.preview': 'Journal',
  'socle.diagnostics.loading': 'Chargement du journal…',
  'socle.diagnostics.empty': 'Le journal est vide.',
  'socle.diagnostics.compose': 'Écrire à {address}',
  'socle.diagnostics.save': 'Enregistrer',
  'socle.diagnostics.close': 'Fermer',
  'socle.diagnostics.outcome.noAccount': 'Aucun compte ne peut envoyer ce message.',
  'socle.diagnostics.outcome.saved': 'Journal enregistré.',
  'socle.diagnostics.outcome.sent': 'Signalement envoyé.',
  'socle.diagnostics.mailSubject': 'Journal de diagnostic {version}',
  'socle.diagnostics.mailBody': 'Journal joint : {file} (version {version})',
  'socle.status.label': 'Barre d’état',
  'socle.status.activity': 'Activité',
  'socle.status.idle': 'Tout est à jour',
  'socle.status.running': '{count} en cours',
  'socle.status.failed': '{count} en échec',
  'socle.status.empty': 'Aucune activité',
  'socle.status.failedTag': 'échec',
  'socle.status.beta': 'Bêta',
  'socle.status.beta.report': 'signaler',
  'socle.status.beta.title': 'Programme bêta',
  'socle.titlebar.label': 'Barre de titre',
  'socle.window.minimize': 'Réduire',
  'socle.window.maximize': 'Agrandir',
  'socle.window.close': 'Fermer',
  'socle.ai.mention': 'Généré par une IA',
  'socle.ai.mention.provider': 'Généré par {provider} (IA)',
  'socle.assistant.thinking.1': 'Je lis votre question',
};

const translate: Translate = (key, values) => {
  let text = FRENCH[key] ?? key;
  for (const [name, value] of Object.entries(values ?? {}))
    text = text.replaceAll(`{${name}}`, String(value));
  return text;
};

const params = new URLSearchParams(location.search);
const root = document.documentElement;
for (const name of ['theme', 'density']) {
  const value = params.get(name);
  if (value) root.setAttribute(`data-${name}`, value);
}
applyPlatform(root);

const style = document.createElement('style');
style.textContent = `${socleStyleSheet()}
html, body { margin: 0; height: 100%; }
#app { display: grid; grid-template-rows: auto 1fr auto; height: 100vh; background: var(--vd-bg); color: var(--vd-text); font: var(--vd-fs-sm) var(--vd-font-ui); }
#app .demo-body { display: flex; min-height: 0; }
#app .demo-body > .demo-sides { flex: 1; }
#app .demo-side { padding: var(--vd-space-16); border-inline-start: 1px solid var(--vd-surface-border); }
#app .demo-folders, #app .demo-list { list-style: none; margin: 0; padding: var(--vd-space-8); }
#app .demo-folders li, #app .demo-list li { display: flex; align-items: center; gap: var(--vd-space-8); padding: var(--vd-space-6) var(--vd-space-8); border-radius: var(--vd-radius-xs); }
#app .demo-folders svg { width: 1.125rem; height: 1.125rem; color: var(--vd-accent); }
#app .demo-detail { padding: var(--vd-space-16); display: grid; gap: var(--vd-space-12); align-content: start; }
#app .demo-row { display: flex; gap: var(--vd-space-8); align-items: center; flex-wrap: wrap; }
#app [data-role="editor-tabs"] { display: flex; gap: var(--vd-space-2); border-bottom: 1px solid var(--vd-surface-border); overflow-x: auto; }
#app [data-role="editor-tabs"] [role="tab"] { padding: var(--vd-space-6) var(--vd-space-12); border-radius: var(--vd-radius-xs) var(--vd-radius-xs) 0 0; }
#app [data-role="editor-tabs"] [aria-selected="true"] { background: var(--vd-bg-elevated); box-shadow: inset 0 -2px 0 var(--vd-action); }
`;
document.head.appendChild(style);

const app = document.getElementById('app') as HTMLElement;
app.innerHTML = `
<header id="barre"></header>
<div class="demo-body">
  <nav data-component="app-nav" aria-label="Navigation">
    <button aria-current="page" aria-label="Courrier" data-tooltip="Courrier">${APP_NAV_ICONS.mail}<span data-role="nav-badge">3</span></button>
    <button aria-label="Contacts" data-tooltip="Contacts">${APP_NAV_ICONS.contacts}</button>
    <button aria-label="Agenda" data-tooltip="Agenda">${APP_NAV_ICONS.agenda}</button>
    <div role="separator"></div>
    <button aria-label="Réglages" data-tooltip="Réglages" data-nav-bottom>${APP_NAV_ICONS.settings}</button>
  </nav>
  <div class="demo-sides" data-vd-sides data-vd-left="closed" data-vd-right="open">
  <section data-panel="mail" data-layout="split">
    <aside data-role="panel-sidebar">
      <section data-role="side-section" data-section="dossiers">
        <header data-role="side-section-header">
          <button data-role="side-section-toggle" aria-expanded="true">${SHAPE_ICONS.chevronDown}Dossiers</button>
        </header>
        <ul class="demo-folders" data-role="side-section-body">
          <li>${FOLDER_ROLE_ICONS.inbox}Réception</li>
          <li>${FOLDER_ROLE_ICONS.sent}Envoyés</li>
          <li>${FOLDER_ROLE_ICONS.drafts}Brouillons</li>
          <li>${FOLDER_ROLE_ICONS.trash}Corbeille</li>
        </ul>
      </section>
    </aside>
    <div data-role="pane-splitter" data-pane="folders" tabindex="0" role="separator" aria-label="Largeur des dossiers"></div>
    <div data-list-pane>
      <ul class="demo-list" role="listbox" aria-label="Messages">
        <li role="option" aria-selected="true">Compte rendu de consultation</li>
        <li role="option" aria-selected="false">Résultats d’analyses</li>
        <li role="option" aria-selected="false">Invitation : réunion de service</li>
      </ul>
    </div>
    <div data-role="pane-splitter" data-pane="messageList" tabindex="0" role="separator" aria-label="Largeur de la liste"></div>
    <main data-role="panel-main">
      <div data-role="editor-tabs" role="tablist">
        <div role="tab" data-tab-id="msg" aria-selected="true">Message</div>
        <div role="tab" data-tab-id="draft" data-pinned="true">Brouillon</div>
        <div role="tab" data-tab-id="cr">Compte rendu</div>
      </div>
      <div class="demo-detail">
        <h1>Compte rendu de consultation</h1>
        <p data-vd-notice="info">Ce message a été chiffré de bout en bout.</p>
        <div class="demo-row">
          <button data-variant="primary" data-action="mail.send" id="send" data-tooltip="Envoyer (Ctrl+Entrée)">Envoyer</button>
          <button data-action="app.diagnostics.open" id="report">Signaler un problème</button>
          <button data-variant="quiet">Plus tard</button>
          <button data-variant="danger">Supprimer</button>
          <button data-vd-side-toggle="right" id="assistant">Assistant</button>
          ${SPINNER_HTML}
        </div>
        <div class="demo-row">
          <div data-vd-segmented role="group" aria-label="Vue">
            <button aria-pressed="true">Jour</button><button aria-pressed="false">Semaine</button><button aria-pressed="false">Mois</button>
          </div>
          <label><input type="checkbox" role="switch" checked> Notifications</label>
        </div>
        <div data-vd-info-stack>
          <details data-vd-info-card data-vd-info-key="expediteur" open>
            <summary>Expéditeur</summary>
            <div data-role="info-row"><span>Adresse</span><span>secretariat@cabinet.example</span></div>
            <ul><li data-status="ok">Signature vérifiée</li><li data-status="warning">Premier contact</li></ul>
          </details>
        </div>
        <div id="ai">${aiMarkdownHtml('**Synthèse** : rendez-vous *confirmé* le 12.\n\n- apporter l’ordonnance\n- venir à jeun')}${aiMention(translate, { variant: 'block', provider: 'Hestramo' })}</div>
        <div id="thinking"></div>
        <p data-role="notice" role="alert">Le serveur sortant ne répond pas.</p>
      </div>
    </main>
  </section>
  <div data-role="pane-splitter" data-pane="side-right" tabindex="0" role="separator" aria-label="Largeur du volet"></div>
  <aside data-vd-side="right" class="demo-side">
    <h2>Assistant</h2>
    <p>Posez une question sur ce message.</p>
    <button data-vd-side-close="right">Fermer le volet</button>
  </aside>
  </div>
</div>
<footer id="etat"></footer>`;

// The window double: the demo records what the controls and handles ask for.
const calls: string[] = [];
const rect: WindowRect = { x: 100, y: 80, width: 1280, height: 800 };
(window as unknown as { __demo: unknown }).__demo = { calls, rect };

const bar = mountTitleBar(document.getElementById('barre') as HTMLElement, {
  translate,
  windowControls: { platform: 'linux', onAction: (control) => calls.push(control) },
});
bar.setItem('sidebar', {
  side: 'left',
  action: 'app.sidebar',
  label: 'Volet latéral',
  icon: SHAPE_ICONS.chevronLeft,
  shortcut: 'Ctrl+B',
});
bar.setItem('search', {
  side: 'center',
  action: 'app.palette',
  label: 'Rechercher',
  icon: SEARCH_ICON,
  variant: 'search',
  shortcut: 'Ctrl+K',
});

bindWindowResizeHandles(app, {
  getRect: () => ({ ...rect }),
  setRect: (next) => {
    Object.assign(rect, next);
    calls.push(`rect ${next.x},${next.y} ${next.width}x${next.height}`);
  },
});

const status = mountStatusBar(document.getElementById('etat') as HTMLElement, { translate });
status.setActivities([
  { label: 'Relève de la boîte', state: 'running' },
  { label: 'Envoi programmé', detail: '1 message', state: 'failed' },
]);
status.setItem('compte', { side: 'right', text: 'secretariat@cabinet.example', tone: 'normal' });

const sizes = createViewSizeMemory(localStorage);
sizes.restore(app);
bindViewSplitters({ root: app, onResize: (key, size) => sizes.onResize(key, size) });
bindSidePanels(app, { id: 'demo' });
bindSideSections(app);
bindEditorTabs(app);
bindInfoCards(app);
bindNoticeBubbles(app, { selector: '[data-role="notice"]', translate });
bindBusyIndicator(app, translate);
bindLiveRelay(app);
installTooltips(app);
bindDiagnosticReport(app, {
  translate,
  productName: 'Voldrane',
  version: '0.1.0',
  supportAddress: 'support@voldrane.example',
  readJournal: () => '2026-12-14T06:00:00.000Z [Voldrane@0.1.0] démarrage',
  save: () => undefined,
  compose: () => 'no-account',
});
mountAssistantThinking(document.getElementById('thinking') as HTMLElement, translate);

document.getElementById('send')?.addEventListener('click', (event) => {
  const button = event.currentTarget as HTMLElement;
  button.setAttribute('aria-busy', 'true');
  setTimeout(() => button.removeAttribute('aria-busy'), 1500);
});
document.documentElement.setAttribute('data-demo-ready', '');
