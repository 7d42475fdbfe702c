/** The round marks beside a row: a digest's sender or a person, toned by address. */

import { AVATAR_TONES, monogram } from '@voldrane/ui-socle/accessibility';
import { avatarSender, type Digest } from './digest-view.ts';
import { el } from './dom.ts';
import type { Participant } from './page-state.ts';

export function avatar(digest: Digest): HTMLElement {
  const sender = avatarSender(digest);
  // The tone is drawn from the address, the initials from the name.
  const who = sender
    ? sender.name
      ? `${sender.name} <${sender.address}>`
      : sender.address
    : digest.label;
  const mark = monogram(who, document.documentElement.lang);
  const node = el('span', { class: 'avatar', 'aria-hidden': 'true' }, mark.initials);
  node.style.background = `var(${AVATAR_TONES[mark.tone] ?? AVATAR_TONES[0]})`;
  return node;
}

export const senderName = (p: Participant) => p.name || p.address;

export function personAvatar(p: Participant): HTMLElement {
  const mark = monogram(
    p.name ? `${p.name} <${p.address}>` : p.address,
    document.documentElement.lang,
  );
  const node = el('span', { class: 'avatar', 'aria-hidden': 'true' }, mark.initials);
  node.style.background = `var(${AVATAR_TONES[mark.tone] ?? AVATAR_TONES[0]})`;
  return node;
}
