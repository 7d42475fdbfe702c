import { loopbackHttpAddress } from '../net/strict-https.ts';

/** What the browser shows once the provider has sent the user back. */
export interface ReturnPageText {
  title: string;
  message: string;
  dashboard?: { url: string; label: string };
}

export const RETURN_PAGE_HEADERS: Readonly<Record<string, string>> = {
  'content-type': 'text/html; charset=utf-8',
  'content-security-policy': "default-src 'none'; style-src 'unsafe-inline'",
  'cache-control': 'no-store',
  'referrer-policy': 'no-referrer',
};

const DEFAULT_TEXT: ReturnPageText = {
  title: 'Connexion terminée',
  message: 'Vous pouvez fermer cette page et revenir à VOLDRANE.',
};

function escapeHtml(text: string): string {
  return text.replace(
    /[&<>"']/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!,
  );
}

/** A dashboard link is offered only to an https or a loopback http address. */
function safeDashboard(url: string): string | null {
  try {
    const parsed = new URL(url);
    if (parsed.username || parsed.password) return null;
    if (parsed.protocol === 'https:') return parsed.href;
    return loopbackHttpAddress(url)?.href ?? null;
  } catch {
    return null;
  }
}

/** The caller's text, checked: anything not a text falls back on the default. */
export function returnPageText(value: unknown): ReturnPageText {
  if (typeof value !== 'object' || value === null) return DEFAULT_TEXT;
  const v = value as Record<string, unknown>;
  const title = typeof v.title === 'string' && v.title.trim() ? v.title : DEFAULT_TEXT.title;
  const message = typeof v.message === 'string' ? v.message : DEFAULT_TEXT.message;
  const d = v.dashboard as Record<string, unknown> | undefined;
  const dashboard =
    d && typeof d.url === 'string' && typeof d.label === 'string'
      ? { url: d.url, label: d.label }
      : undefined;
  return { title, message, ...(dashboard ? { dashboard } : {}) };
}

// The product mark: a folded envelope over a cross, drawn inline (the page loads nothing).
const MARK = `<svg class="mark" viewBox="0 0 48 48" aria-hidden="true"><rect x="4" y="10" width="40" height="28" rx="5" fill="#1d6fb8"/><path d="M6 13l18 13 18-13" fill="none" stroke="#fff" stroke-width="3" stroke-linejoin="round"/><path d="M36 30h8M40 26v8" stroke="#e23b3b" stroke-width="3" stroke-linecap="round"/></svg>`;

/** The small self-contained French page the loopback listener answers with. */
export function returnPageHtml(text: ReturnPageText): string {
  const href = text.dashboard ? safeDashboard(text.dashboard.url) : null;
  const button =
    href && text.dashboard
      ? `<a class="button" href="${escapeHtml(href)}" rel="noreferrer">${escapeHtml(text.dashboard.label)}</a>`
      : '';
  return `<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(text.title)}</title>
<style>
:root { color-scheme: light dark; --bg: #f4f6f9; --card: #fff; --text: #1b2330; --muted: #556070; --accent: #1d6fb8; }
@media (prefers-color-scheme: dark) { :root { --bg: #14181f; --card: #1e242d; --text: #e8edf3; --muted: #a4afbd; --accent: #5aa7ec; } }
body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: var(--bg); color: var(--text); font: 16px/1.5 system-ui, sans-serif; }
main { background: var(--card); border-radius: 12px; padding: 32px 40px; max-width: 420px; box-shadow: 0 6px 24px rgba(0,0,0,.12); text-align: center; }
.mark { width: 56px; height: 56px; }
h1 { font-size: 1.3rem; margin: 12px 0 8px; }
p { color: var(--muted); margin: 0 0 20px; }
.button { display: inline-block; padding: 10px 18px; border-radius: 8px; background: var(--accent); color: #fff; text-decoration: none; font-weight: 600; }
</style>
</head>
<body><main>${MARK}<h1>${escapeHtml(text.title)}</h1><p>${escapeHtml(text.message)}</p>${button}</main></body>
</html>
`;
}
