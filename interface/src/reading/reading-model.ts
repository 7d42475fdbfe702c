// What the reading pane shows of one message: its body made quiet (remote
// content blocked or only trackers removed, tracking parameters stripped,
// links handed to the pane), the trust notes about its sender, and the
// document put in the body's sandboxed frame.

import { divertedReplyTo, lookalikeDomain, misleadingName } from '../mail/addresses.ts';
import { escapeHtml } from '../mail/html.ts';
import {
  extractLinks,
  extractMailtoLinks,
  extractTextAddresses,
  extractTextLinks,
  type AddressLinkEntry,
  type LinkEntry,
} from '../mail/links.ts';
import { quietBody } from '../mail/remote-content.ts';
import { htmlToText } from '../mail/text.ts';
import type { ReadingMessage, UnsubscribeMail } from './reading-message.ts';

export interface ReadingModel {
  hasHtml: boolean;
  /** The body ready for the frame, or "" without HTML or while the text view is shown. */
  safeHtml: string;
  /** False while the HTML body was left unprepared for the text view. */
  htmlReady: boolean;
  text: string;
  /** No body on this computer and none to be had now: the pane says why instead. */
  bodyMissing?: boolean;
  blockedRemoteContentCount: number;
  remoteContentAllowed: boolean;
  /** Hosts of the open trackers removed, each once. */
  trackers: string[];
  links: LinkEntry[];
  /** E-mail addresses the message links to (mailto:) or, in plain text, writes out. */
  addresses: AddressLinkEntry[];
  unverifiedSender: { server: string; method: 'dmarc' | 'spf' } | null;
  misleadingName: string | null;
  lookalikeDomain: string | null;
  divertedReplyTo: string | null;
  offerReadReceipt: boolean;
  unsubscribe: UnsubscribeMail | null;
  unsubscribeWeb: { url: string } | null;
}

export interface ReadingChoices {
  remoteContentAllowed: boolean;
  offerReadReceipt: boolean;
  /** Links in the body hand their address to the pane when followed. */
  clickableLinks: boolean;
  /** False leaves the HTML body unprepared: the text view does not pay for it. */
  htmlBody?: boolean;
}

/** A sender the receiving server could not vouch for: DMARC failed, or SPF failed with no DKIM pass. */
export function unverifiedSender(message: ReadingMessage): ReadingModel['unverifiedSender'] {
  const auth = message.authentication;
  if (!auth) return null;
  const { spf, dkim, dmarc } = auth.results;
  if (dmarc === 'fail') return { server: auth.server, method: 'dmarc' };
  if (dmarc !== 'pass' && spf === 'fail' && dkim !== 'pass')
    return { server: auth.server, method: 'spf' };
  return null;
}

export function buildReadingModel(message: ReadingMessage, choices: ReadingChoices): ReadingModel {
  const hasHtml = message.html !== null && message.html.trim() !== '';
  const prepare = hasHtml && choices.htmlBody !== false;
  const body = prepare ? quietBody(message.html!, choices) : null;
  const text = message.text || (hasHtml ? htmlToText(message.html!) : '');
  return {
    hasHtml,
    safeHtml: body?.html ?? '',
    htmlReady: !hasHtml || prepare,
    text,
    ...(message.bodyMissing ? { bodyMissing: true } : {}),
    blockedRemoteContentCount: body?.blocked ?? 0,
    remoteContentAllowed: choices.remoteContentAllowed,
    trackers: body?.trackers ?? [],
    links: hasHtml ? extractLinks(message.html!) : extractTextLinks(text),
    addresses: hasHtml ? extractMailtoLinks(message.html!) : extractTextAddresses(text),
    unverifiedSender: unverifiedSender(message),
    misleadingName: misleadingName(message.from),
    lookalikeDomain: lookalikeDomain(message.from),
    divertedReplyTo: divertedReplyTo(message.from, message.replyTo, message.headerSignals),
    offerReadReceipt: choices.offerReadReceipt && message.dispositionNotificationTo !== null,
    unsubscribe: message.listUnsubscribe,
    unsubscribeWeb: message.listUnsubscribe ? null : message.listUnsubscribeWeb,
  };
}

/** The policy the body's document carries: nothing but inline styles and data: resources, unless remote content is allowed. */
export function bodyPolicy(remoteContentAllowed: boolean): string {
  const remote = remoteContentAllowed ? ' https: http:' : '';
  return (
    "default-src 'none'; style-src 'unsafe-inline'" +
    remote +
    `; img-src data:${remote}; font-src data:${remote}; media-src data:${remote}`
  );
}

const BODY_STYLE =
  'html{color-scheme:light}body{margin:8px;font-family:system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans",sans-serif;font-size:14px;line-height:1.45;overflow-wrap:anywhere;word-break:break-word}' +
  'img,video,table{max-width:100%}img{height:auto}pre{white-space:pre-wrap}' +
  'a[data-voldrane-link]{color:#0b57d0;text-decoration:underline}' +
  'img[data-voldrane-blocked-src],img[data-voldrane-blocked-srcset]{display:none}' +
  '[data-voldrane-blocked-alt]{display:inline-block;border:1px dashed #999;padding:0 4px;color:#555;font-size:12px}' +
  'mark[data-voldrane-find="current"]{background:#f9a825}' +
  'details[data-voldrane-quoted]{margin-top:12px}details[data-voldrane-quoted]>summary{cursor:pointer;color:#555;font-size:13px}' +
  'details[data-voldrane-quoted][open] [data-show],details[data-voldrane-quoted]:not([open]) [data-hide]{display:none}';

// A dark theme shows the body inverted, pictures turned back; the sender's colours keep their contrast.
const DARK_BODY_STYLE =
  'html[data-voldrane-dark]{background:#121212}' +
  'html[data-voldrane-dark]>body{background:#ededed;filter:invert(1) hue-rotate(180deg)}' +
  'html[data-voldrane-dark] :is(img,video,picture,canvas,svg){filter:invert(1) hue-rotate(180deg)}';

/** The whole document of the body's frame: its policy and referrer rule first, then the body. */
export function bodySrcdoc(safeHtml: string, remoteContentAllowed: boolean, dark = false): string {
  return (
    `<!doctype html><html${dark ? ' data-voldrane-dark=""' : ''}><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${escapeHtml(bodyPolicy(remoteContentAllowed))}">` +
    '<meta name="referrer" content="no-referrer">' +
    `<style>${BODY_STYLE}${dark ? DARK_BODY_STYLE : ''}</style></head><body>${safeHtml}</body></html>`
  );
}

/** A document shown in a frame with an empty sandbox: the body policy with remote content blocked. */
export function documentSrcdoc(html: string, style = ''): string {
  return (
    '<!doctype html><html><head><meta charset="utf-8">' +
    `<meta http-equiv="Content-Security-Policy" content="${escapeHtml(bodyPolicy(false))}">` +
    '<meta name="referrer" content="no-referrer">' +
    (style ? `<style>${style}</style>` : '') +
    `</head><body>${html}</body></html>`
  );
}
