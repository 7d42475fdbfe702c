// Platform detection from the navigator, for the window controls and the
// platform token blocks (data-vd-os on the root).

export type Platform = 'macos' | 'windows' | 'linux' | 'unknown';

/** The parts of a navigator the detection reads. */
export interface NavigatorLike {
  userAgentData?: { platform?: string } | undefined;
  platform?: string;
  userAgent?: string;
}

/** The title bar's reserved width on the side of the system window controls. */
export const TITLEBAR_SYSTEM_CONTROLS_INSET = 68;

export function detectPlatform(nav?: NavigatorLike): Platform {
  const source: NavigatorLike | undefined =
    nav ?? (typeof navigator === 'undefined' ? undefined : (navigator as NavigatorLike));
  if (!source) return 'unknown';
  const text = [source.userAgentData?.platform, source.platform, source.userAgent]
    .filter((part): part is string => typeof part === 'string')
    .join(' ')
    .toLowerCase();
  if (/mac|darwin|iphone|ipad/.test(text)) return 'macos';
  if (text.includes('win')) return 'windows';
  if (/linux|x11|cros|ubuntu|fedora/.test(text)) return 'linux';
  return 'unknown';
}

/** Window controls sit on the left only on macOS. */
export function windowControlsSide(platform: Platform): 'left' | 'right' {
  return platform === 'macos' ? 'left' : 'right';
}

/** Space the title bar keeps free for system-drawn window controls, in px. */
export function titlebarInsets(platform: Platform): { left: number; right: number } {
  return platform === 'macos'
    ? { left: TITLEBAR_SYSTEM_CONTROLS_INSET, right: 0 }
    : { left: 0, right: 0 };
}

/** Writes the platform on the root element as data-vd-os and answers it. */
export function applyPlatform(root: Element, nav?: NavigatorLike): Platform {
  const platform = detectPlatform(nav);
  root.setAttribute('data-vd-os', platform);
  return platform;
}
