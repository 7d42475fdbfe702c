// The folder sidebar's layout. On a wide window the sidebar follows the
// stored choice (`voldrane.layout`); below 51 em it is hidden and opens as an
// overlay without storing anything. The state is written on the document
// element: `data-vd-narrow`, `data-vd-sidebar-overlay`, and
// `data-vd-sidebar="hidden"`, which the style sheet reads.

export const LAYOUT_KEY = 'voldrane.layout';
/** Narrower than this many root ems, the window is narrow. */
export const NARROW_EM = 51;

export interface StoredLayout {
  sidebar: boolean;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem'> | null;

export function readLayout(storage: Storage): StoredLayout {
  try {
    const value = JSON.parse(storage?.getItem(LAYOUT_KEY) ?? 'null') as unknown;
    if (value && typeof value === 'object' && typeof (value as StoredLayout).sidebar === 'boolean')
      return { sidebar: (value as StoredLayout).sidebar };
  } catch {
    // Unreadable: the default below.
  }
  return { sidebar: true };
}

export function writeLayout(storage: Storage, layout: StoredLayout): void {
  try {
    storage?.setItem(LAYOUT_KEY, JSON.stringify(layout));
  } catch {
    // A full or refused storage keeps the choice for this run only.
  }
}

export function isNarrow(innerWidth: number, rootFontPx: number): boolean {
  const font = rootFontPx > 0 ? rootFontPx : 16;
  return innerWidth / font < NARROW_EM;
}

export interface SidebarState {
  narrow: boolean;
  /** The stored choice, for wide windows. */
  stored: boolean;
  /** The overlay is open (narrow windows only). */
  overlay: boolean;
  /** A panel that shows the sidebar in place on a narrow window (split contacts, empty feeds). */
  inPlace: boolean;
}

/** The document element's attributes for a state: name → value, or null to remove. */
export function sidebarAttributes(state: SidebarState): Record<string, string | null> {
  const shown = state.narrow ? state.overlay || state.inPlace : state.stored;
  return {
    'data-vd-narrow': state.narrow ? '' : null,
    'data-vd-sidebar-overlay': state.narrow && state.overlay && !state.inPlace ? '' : null,
    'data-vd-sidebar': shown ? null : 'hidden',
  };
}

export interface SidebarLayout {
  toggle(): void;
  /** Reads the window's width and text size again. */
  recompute(): void;
  /** A split contacts panel or an empty feeds panel appeared or left. */
  setInPlace(inPlace: boolean): void;
  closeOverlay(): void;
  getState(): SidebarState;
  dispose(): void;
}

export interface SidebarLayoutOptions {
  doc: Document;
  storage: Storage;
  /** The sidebar and its toggle: a click inside them keeps the overlay open. */
  keepsOverlay: (target: Element) => boolean;
  mac: boolean;
  onChange?: (state: SidebarState) => void;
}

/** Where Ctrl+B belongs to the text (bold in the editor): fields, not the message list. */
const FIELD = 'input, textarea, select, [contenteditable=""], [contenteditable="true"]';

export function createSidebarLayout(options: SidebarLayoutOptions): SidebarLayout {
  const { doc } = options;
  const win = doc.defaultView!;
  const root = doc.documentElement;
  const measure = (): boolean =>
    isNarrow(win.innerWidth, Number.parseFloat(win.getComputedStyle(root).fontSize) || 16);
  let state: SidebarState = {
    narrow: measure(),
    stored: readLayout(options.storage).sidebar,
    overlay: false,
    inPlace: false,
  };
  const apply = (): void => {
    for (const [name, value] of Object.entries(sidebarAttributes(state)))
      if (value === null) root.removeAttribute(name);
      else root.setAttribute(name, value);
    options.onChange?.(state);
  };
  const set = (patch: Partial<SidebarState>): void => {
    state = { ...state, ...patch };
    apply();
  };
  const layout: SidebarLayout = {
    toggle() {
      if (state.narrow) set({ overlay: !state.overlay });
      else {
        writeLayout(options.storage, { sidebar: !state.stored });
        set({ stored: !state.stored });
      }
    },
    recompute() {
      const narrow = measure();
      // A change of narrowness forgets the overlay.
      if (narrow !== state.narrow) set({ narrow, overlay: false });
    },
    setInPlace(inPlace) {
      if (inPlace !== state.inPlace) set({ inPlace });
    },
    closeOverlay() {
      if (state.overlay) set({ overlay: false });
    },
    getState: () => state,
    dispose() {
      win.removeEventListener('resize', onResize);
      doc.removeEventListener('keydown', onKey, true);
      doc.removeEventListener('pointerdown', onPointer, true);
      observer?.disconnect();
    },
  };
  const onResize = (): void => layout.recompute();
  const onKey = (event: KeyboardEvent): void => {
    if (event.defaultPrevented) return;
    if (event.key === 'Escape' && state.overlay) {
      event.preventDefault();
      layout.closeOverlay();
      return;
    }
    const mod = options.mac ? event.metaKey : event.ctrlKey;
    if (!mod || event.altKey || event.shiftKey || event.key.toLowerCase() !== 'b') return;
    const target = event.target instanceof win.Element ? event.target : null;
    if (target?.closest(FIELD)) return;
    event.preventDefault();
    layout.toggle();
  };
  const onPointer = (event: Event): void => {
    const target = event.target instanceof win.Element ? event.target : null;
    if (state.overlay && (!target || !options.keepsOverlay(target))) layout.closeOverlay();
  };
  win.addEventListener('resize', onResize);
  doc.addEventListener('keydown', onKey, true);
  doc.addEventListener('pointerdown', onPointer, true);
  // The text zoom changes the root font size without a resize.
  const Observer = (win as Window & { MutationObserver?: typeof MutationObserver })
    .MutationObserver;
  const observer = Observer ? new Observer(() => layout.recompute()) : null;
  observer?.observe(root, { attributes: true, attributeFilter: ['style', 'data-text-zoom'] });
  apply();
  return layout;
}
