// Design tokens: every colour, size, radius, shadow and duration of the pages
// comes from these custom properties. Themes are token values only: a light
// set on the root, a dark set by system preference (unless the root forces
// light) or by data-theme="dark", and platform blocks.

/** The text zoom choices, in percent, of the root attribute data-text-zoom. */
export const TEXT_ZOOM_STEPS: readonly number[] = [80, 90, 100, 110, 125, 150, 175, 200];

/** The spacing scale: each token is the number / 16 rem times the density unit. */
export const SPACE_STEPS: readonly number[] = [2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40];

const LIGHT = `
  color-scheme: light;
  --vd-bg: #f4f2ee;
  --vd-bg-elevated: #ffffff;
  --vd-bg-card: var(--vd-bg-elevated);
  --vd-surface: rgba(255, 255, 255, 0.6);
  --vd-surface-border: rgba(15, 23, 42, 0.08);
  --vd-field-border: #84878d;
  --vd-surface-blur: 20px;
  --vd-plane-side: var(--vd-bg);
  --vd-plane-list: var(--vd-bg-elevated);
  --vd-plane-detail: var(--vd-bg-elevated);
  --vd-text: #1b1d22;
  --vd-text-muted: #5b6270;
  --vd-link: var(--vd-action);
  --vd-accent: #a8823f;
  --vd-accent-contrast: #ffffff;
  --vd-accent-fill: var(--vd-accent);
  --vd-accent-text: #86672a;
  --vd-action: #1c2c4a;
  --vd-action-contrast: #ffffff;
  --vd-focus-ring: #86672a;
  --vd-warning-bg: #fef3c7;
  --vd-warning-border: #b45309;
  --vd-warning-text: #713f12;
  --vd-alert-bg: #fde8e8;
  --vd-alert-border: #c0262d;
  --vd-alert-text: #7f1d1d;
  --vd-info-bg: #e8eef8;
  --vd-info-border: #3b5ea8;
  --vd-info-text: #1e3a6e;
  --vd-danger: #c0262d;
  --vd-danger-text: #b42318;
  --vd-danger-contrast: #ffffff;
  --vd-success: #2f7a55;
  --vd-success-text: #1f6f4a;
  --vd-azure: #2a69a6;
  --vd-azure-soft: #dce9f6;
  --vd-today: #d70015;
  --vd-today-contrast: #ffffff;
  --vd-selection: color-mix(in srgb, var(--vd-action) 18%, transparent);
  --vd-selection-mark: var(--vd-action);
  --vd-hover: color-mix(in srgb, var(--vd-text) 6%, transparent);
  --vd-control-fill: color-mix(in srgb, var(--vd-text) var(--vd-tint-1), transparent);
  --vd-control-on: var(--vd-bg-elevated);
  --vd-control-on-shadow: 0 1px 1px rgba(15, 23, 42, 0.12), 0 0 0 0.5px rgba(15, 23, 42, 0.08);
  --vd-switch-on: var(--vd-action);
  --vd-switch-off: color-mix(in srgb, var(--vd-text) 26%, transparent);
  --vd-scrollbar-thumb: color-mix(in srgb, var(--vd-text) 20%, var(--vd-bg-elevated));
  --vd-scrollbar-thumb-hover: color-mix(in srgb, var(--vd-text) 28%, var(--vd-bg-elevated));
  --vd-tooltip-bg: #1b1d22;
  --vd-tooltip-text: #f4f2ee;
  --vd-tooltip-border: #6b7280;
  --vd-scrim: rgba(8, 10, 16, 0.45);
  --vd-scrim-soft: rgba(10, 12, 18, 0.28);
  --vd-shadow-glass: 0 8px 30px rgba(15, 23, 42, 0.1);
  --vd-shadow-menu: 0 6px 24px rgba(15, 23, 42, 0.14), 0 1px 3px rgba(15, 23, 42, 0.08);
  --vd-shadow-dialog: 0 18px 48px rgba(15, 23, 42, 0.22), 0 2px 6px rgba(15, 23, 42, 0.08);
  --vd-shadow-raised: 0 2px 8px rgba(15, 23, 42, 0.14);
  --vd-tag-red: #d64541;
  --vd-tag-orange: #c37c1c;
  --vd-tag-yellow: #a9870e;
  --vd-tag-green: #3d9a57;
  --vd-tag-teal: #1f8f8f;
  --vd-tag-blue: #3b6fd6;
  --vd-tag-purple: #8b57c7;
  --vd-tag-pink: #c8508f;
  --vd-tag-brown: #9a6a3a;
  --vd-tag-gray: #7a8594;`;

const DARK = `
  color-scheme: dark;
  --vd-bg: #0d1016;
  --vd-bg-elevated: #1b2130;
  --vd-bg-card: var(--vd-bg-elevated);
  --vd-surface: rgba(255, 255, 255, 0.07);
  --vd-surface-border: rgba(255, 255, 255, 0.09);
  --vd-field-border: #84878d;
  --vd-plane-side: #141925;
  --vd-plane-list: #161b26;
  --vd-plane-detail: #1b2130;
  --vd-text: #f4f5f7;
  --vd-text-muted: #aab1c0;
  --vd-link: #8db0ff;
  --vd-accent: #e8bd6a;
  --vd-accent-contrast: #14110a;
  --vd-accent-fill: var(--vd-accent);
  --vd-accent-text: #ecc57a;
  --vd-action: #3d6fe8;
  --vd-action-contrast: #ffffff;
  --vd-focus-ring: #ecc57a;
  --vd-warning-bg: #3a2d06;
  --vd-warning-border: #f59e0b;
  --vd-warning-text: #fde68a;
  --vd-alert-bg: #3d1414;
  --vd-alert-border: #f87171;
  --vd-alert-text: #fecaca;
  --vd-info-bg: #13203a;
  --vd-info-border: #7ea2e0;
  --vd-info-text: #c7d7f5;
  --vd-danger: #f87171;
  --vd-danger-text: #fca5a5;
  --vd-danger-contrast: #1b1d22;
  --vd-success: #6ee7a0;
  --vd-success-text: #86efac;
  --vd-azure: #6ba8e0;
  --vd-azure-soft: #132639;
  --vd-today: #ff453a;
  --vd-today-contrast: #111929;
  --vd-selection: color-mix(in srgb, #5b8cff 28%, transparent);
  --vd-selection-mark: #6b98ff;
  --vd-hover: rgba(255, 255, 255, 0.06);
  --vd-control-fill: color-mix(in srgb, var(--vd-text) var(--vd-tint-1), transparent);
  --vd-control-on: rgba(255, 255, 255, 0.2);
  --vd-control-on-shadow: 0 1px 1px rgba(0, 0, 0, 0.35);
  --vd-switch-on: var(--vd-action);
  --vd-switch-off: color-mix(in srgb, var(--vd-text) 26%, transparent);
  --vd-scrollbar-thumb: color-mix(in srgb, var(--vd-text) 20%, var(--vd-bg-elevated));
  --vd-scrollbar-thumb-hover: color-mix(in srgb, var(--vd-text) 28%, var(--vd-bg-elevated));
  --vd-tooltip-bg: #272b36;
  --vd-tooltip-text: #f2f1ee;
  --vd-tooltip-border: #7b8497;
  --vd-scrim: rgba(0, 0, 0, 0.55);
  --vd-scrim-soft: rgba(0, 0, 0, 0.38);
  --vd-shadow-glass: 0 10px 34px rgba(0, 0, 0, 0.45);
  --vd-shadow-menu: 0 6px 24px rgba(0, 0, 0, 0.5), 0 1px 3px rgba(0, 0, 0, 0.4);
  --vd-shadow-dialog: 0 18px 48px rgba(0, 0, 0, 0.6), 0 2px 6px rgba(0, 0, 0, 0.4);
  --vd-shadow-raised: 0 2px 8px rgba(0, 0, 0, 0.45);
  --vd-tag-red: #ff6b5e;
  --vd-tag-orange: #ff9f43;
  --vd-tag-yellow: #f5c84c;
  --vd-tag-green: #4fd17a;
  --vd-tag-teal: #2ed3c6;
  --vd-tag-blue: #5b9bff;
  --vd-tag-purple: #b583ff;
  --vd-tag-pink: #ff6fb5;
  --vd-tag-brown: #9a6a3a;
  --vd-tag-gray: #7a8594;`;

/** Tokens shared by both themes. */
const COMMON = `
  --vd-tint-1: 8%;
  --vd-tint-2: 14%;
  --vd-tint-3: 20%;
  --vd-glass-soft: 70%;
  --vd-glass-strong: 85%;
  --vd-radius-2xs: 4px;
  --vd-radius-xs: 6px;
  --vd-radius-sm: 10px;
  --vd-radius-md: 16px;
  --vd-radius-lg: 24px;
  --vd-ease-out: cubic-bezier(0.23, 1, 0.32, 1);
  --vd-dur-fast: 110ms;
  --vd-dur-ui: 160ms;
  --vd-dur-panel: 220ms;
  --vd-font-ui: -apple-system, BlinkMacSystemFont, "SF Pro Text", system-ui, "Segoe UI", Roboto, Ubuntu, Cantarell, "Noto Sans", sans-serif;
  --vd-font-mono: ui-monospace, "SF Mono", Menlo, Consolas, "Liberation Mono", monospace;
  --vd-tooltip-z: 1080;
  --vd-dialog-z: 120;
  --vd-bubble-z: 95;
  --vd-bubble-bottom-margin: 0px;
  --vd-avatar-0: #9a6c24;
  --vd-avatar-1: #287ba4;
  --vd-avatar-2: #3e8243;
  --vd-avatar-3: #cd4735;
  --vd-avatar-4: #566bdf;
  --vd-avatar-5: #148276;
  --vd-avatar-6: #a44fc6;
  --vd-avatar-7: #c04a7a;
  --vd-popup-width: min(clamp(36rem, 72vw, 64rem), calc(100vw - 3rem));
  --vd-popup-width-compact: min(clamp(26rem, 44vw, 36rem), calc(100vw - 3rem));
  --vd-text-zoom: 1;
  --vd-space-unit: 1;
${SPACE_STEPS.map((n) => `  --vd-space-${n}: calc(${n / 16}rem * var(--vd-space-unit));`).join('\n')}`;

const DENSITY = `:root[data-density="compact"] {
  --vd-space-unit: 0.72;
}
:root[data-density="spacious"] {
  --vd-space-unit: 1.35;
}`;

const TEXT_ZOOM = TEXT_ZOOM_STEPS.map(
  (step) => `:root[data-text-zoom="${step}"] {
  font-size: ${step}%;
  --vd-text-zoom: ${step / 100};
}`,
).join('\n');

// Windows: the neutral tokens follow the system palette, derived tokens are
// mixed from the action colour and the text so that the system accent carries.
const WINDOWS = `:root[data-vd-os="windows"],
:root[data-vd-os="windows"] [data-theme] {
  --vd-bg: light-dark(#f3f3f3, #202020);
  --vd-bg-elevated: light-dark(#f9f9f9, #282828);
  --vd-bg-card: light-dark(#fbfbfb, #2b2b2b);
  --vd-surface-border: light-dark(rgba(0, 0, 0, 0.0578), rgba(0, 0, 0, 0.1));
  --vd-text: light-dark(#1a1a1a, #ffffff);
  --vd-hover: light-dark(rgba(0, 0, 0, 0.0373), rgba(255, 255, 255, 0.0605));
  --vd-text-muted: color-mix(in srgb, var(--vd-text) 70%, var(--vd-bg));
  --vd-field-border: color-mix(in srgb, var(--vd-text) 55%, var(--vd-bg));
  --vd-selection: color-mix(in srgb, var(--vd-action) 18%, transparent);
  --vd-selection-mark: color-mix(in srgb, var(--vd-action) 80%, var(--vd-text));
  --vd-focus-ring: color-mix(in srgb, var(--vd-action) 80%, var(--vd-text));
  --vd-link: color-mix(in srgb, var(--vd-action) 60%, var(--vd-text));
  --vd-accent: color-mix(in srgb, var(--vd-action) 80%, var(--vd-text));
  --vd-accent-text: color-mix(in srgb, var(--vd-action) 55%, var(--vd-text));
  --vd-accent-fill: var(--vd-action);
  --vd-accent-contrast: var(--vd-action-contrast);
  --vd-plane-side: var(--vd-bg);
  --vd-plane-list: var(--vd-bg-elevated);
  --vd-plane-detail: var(--vd-bg-elevated);
  --vd-font-ui: "Segoe UI Variable Text", "Segoe UI", system-ui, sans-serif;
}`;

// macOS engines that know the system colour keywords take the same derivation
// from the system's own colours.
const MACOS = `@supports (color: -apple-system-control-background) {
  :root[data-vd-os="macos"],
  :root[data-vd-os="macos"] [data-theme] {
    --vd-bg: -apple-system-window-background;
    --vd-bg-elevated: -apple-system-control-background;
    --vd-bg-card: light-dark(#ffffff, #272a2e);
    --vd-text: -apple-system-label;
    --vd-surface-border: -apple-system-separator;
    --vd-text-muted: color-mix(in srgb, var(--vd-text) 70%, var(--vd-bg));
    --vd-field-border: color-mix(in srgb, var(--vd-text) 55%, var(--vd-bg));
    --vd-selection: color-mix(in srgb, -apple-system-selected-content-background 18%, transparent);
    --vd-selection-mark: -apple-system-selected-content-background;
    --vd-plane-side: light-dark(#ededee, #212630);
    --vd-plane-list: var(--vd-bg-elevated);
    --vd-plane-detail: var(--vd-bg-elevated);
  }
}`;

/** The design tokens style sheet (also shipped as tokens.css). */
export const DESIGN_TOKENS_CSS = `/* socle:tokens:debut */
:root {${COMMON}
}
:root,
[data-theme="light"] {${LIGHT}
}
@media (prefers-color-scheme: dark) {
  :root:not([data-theme="light"]) {${DARK}
  }
}
:root[data-theme="dark"],
[data-theme="dark"] {${DARK}
}
${DENSITY}
${TEXT_ZOOM}
${WINDOWS}
${MACOS}
/* socle:tokens:fin */
`;
