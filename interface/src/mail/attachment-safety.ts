// Dangerous attachment names and the safe names files get when they leave a
// message or an archive.

export type AttachmentDanger = 'executable' | 'macro' | 'disguised';

const BIDI = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;

const EXECUTABLE = new Set(
  (
    'ade adp app appimage application appref-ms apk bas bat bgi cab chm cmd com command cpl csh deb desktop ' +
    'diagcab dmg exe fxp gadget grp hlp hta htc img inf ins iso isp its jar jnlp js jse ksh lnk mda mdb mde ' +
    'msc msh msh1 msh2 mshxml msi msix msixbundle msp mst msu ops pcd pif pkg pl plg prf prg ps1 ps1xml ps2 ' +
    'ps2xml psc1 psc2 psd1 psm1 py pyc pyo pyw pyz pyzw reg rpm run scf scr sct settingcontent-ms sh shb shs ' +
    'sys url vb vbe vbp vbs vhd vhdx vsmacros vsw ws wsb wsc wsf wsh xbap xll xnk'
  ).split(' '),
);
const MACRO = new Set('docm dotm xlsm xltm xlam xlsb pptm potm ppam ppsm sldm'.split(' '));
const DOCUMENT = new Set(
  'pdf doc docx xls xlsx ppt pptx odt ods odp rtf txt csv jpg jpeg png gif heic zip eml ics'.split(
    ' ',
  ),
);

export function attachmentDanger(fileName: string): AttachmentDanger | null {
  if (new RegExp(BIDI.source).test(fileName)) return 'disguised';
  const name = fileName.replace(/[\s.]+$/, '').toLowerCase();
  const parts = name.split('.');
  if (parts.length < 2) return null;
  const last = parts[parts.length - 1]!;
  if (EXECUTABLE.has(last)) {
    const before = parts.length >= 3 ? parts[parts.length - 2]! : '';
    return DOCUMENT.has(before) ? 'disguised' : 'executable';
  }
  if (MACRO.has(last)) return 'macro';
  return null;
}

export function visibleName(fileName: string): string {
  return fileName.replace(BIDI, '');
}

const encoder = new TextEncoder();
const RESERVED = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])(?:\.|$)/i;
export const MAX_NAME_BYTES = 150;

function cutToBytes(text: string, limit: number): string {
  let out = '';
  let size = 0;
  for (const ch of text) {
    const n = encoder.encode(ch).length;
    if (size + n > limit) break;
    out += ch;
    size += n;
  }
  return out;
}

/**
 * A file name safe on every file system; empty when nothing usable is left.
 * The rules: no bidirectional controls, no path or reserved characters, at
 * most 150 UTF-8 bytes (keeping a short extension), no leading or trailing
 * blanks and dots, no reserved device name.
 */
export function safeFileName(name: string): string {
  let n = name
    .replace(BIDI, '')
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]/g, '_')
    .replace(/\s+/g, ' ')
    .trim();
  if (encoder.encode(n).length > MAX_NAME_BYTES) {
    const dot = n.lastIndexOf('.');
    const ext = dot > 0 ? n.slice(dot) : '';
    const extBytes = encoder.encode(ext).length;
    if (ext && extBytes <= 16) n = cutToBytes(n.slice(0, dot), MAX_NAME_BYTES - extBytes) + ext;
    else n = cutToBytes(n, MAX_NAME_BYTES);
  }
  n = n.replace(/^[\s.]+|[\s.]+$/g, '');
  if (RESERVED.test(n)) n = '_' + n;
  return n;
}

/** Makes a name unique among those already used (compared without case): "name (2).ext", … */
export function uniqueName(name: string, used: Set<string>): string {
  let candidate = name;
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const ext = dot > 0 ? name.slice(dot) : '';
  for (let n = 2; used.has(candidate.toLowerCase()); n++) candidate = `${stem} (${n})${ext}`;
  used.add(candidate.toLowerCase());
  return candidate;
}

/**
 * A relative path from an archive made safe to use on disk: split at slashes
 * and back-slashes, "." and ".." and empty parts dropped, each part a safe
 * file name. Empty when nothing usable is left.
 */
export function safeArchivePath(path: string): string {
  return path
    .split(/[\\/]+/)
    .filter((p) => p !== '.' && p !== '..')
    .map(safeFileName)
    .filter((p) => p !== '')
    .join('/');
}
