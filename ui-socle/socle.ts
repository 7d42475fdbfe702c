// The reduced script of the installer page, bundled as the global `socle`.
export { mountTitleBar } from './title-bar.ts';
export { installTooltips } from './tooltips.ts';
export { detectPlatform } from './platform.ts';
