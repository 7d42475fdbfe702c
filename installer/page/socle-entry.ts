// What the installer page takes from the interface library, as the global
// `socle` of its own script.
export { detectPlatform } from '../../ui-socle/platform.ts';
export { mountTitleBar } from '../../ui-socle/title-bar.ts';
export { installTooltips } from '../../ui-socle/tooltips.ts';
