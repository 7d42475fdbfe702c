import { addressList, displayAddress, shownHeaderText } from './addresses.ts';
import { decodeEncodedWords, type Headers } from './mime.ts';

// The server's envelope carries header text as the message had it; raw 8-bit
// bytes in it (older mailers send Latin-1 without encoded words) reach us as
// replacement characters. The same fields read from the header bytes, decoded
// with the message's charset, stand in for them.

const REPLACEMENT = '\uFFFD';

export function envelopeSubject(subject: string | undefined, headers: Headers): string {
  const text = subject ?? '';
  const raw = headers.get('subject');
  if (!text.includes(REPLACEMENT) || raw === undefined) return shownHeaderText(text);
  return shownHeaderText(decodeEncodedWords(raw));
}

/** The display name given to an address in a header value, quotes removed. */
function nameBefore(value: string, address: string): string | null {
  const at = value.toLowerCase().indexOf(`<${address.toLowerCase()}>`);
  if (at < 0) return null;
  const start = value.lastIndexOf(',', at) + 1;
  const name = value.slice(start, at).trim();
  return name.replace(/^"(.*)"$/s, '$1').replace(/\\(.)/g, '$1');
}

/*
 * What a server's envelope shows when it could not read an address: a
 * placeholder for the part it lost (a NUL in the name cuts the mailbox
 * short), or a replacement character.
 */
const LOST_ADDRESS = /@MISSING_DOMAIN$|^MISSING_MAILBOX@|\uFFFD/;

export function envelopeAddresses(
  list: { name?: string; address?: string }[] | undefined,
  rawValue: string | undefined,
): string[] {
  // The header, read here, keeps every address the server's reading lost.
  if (rawValue !== undefined && list?.some((a) => LOST_ADDRESS.test(a.address ?? '')))
    return addressList(rawValue);
  // Decoded only for a name the server's reading lost: most envelopes have none.
  let value: string | undefined;
  return (list ?? [])
    .map((a) => {
      let name = a.name;
      if (name?.includes(REPLACEMENT) && a.address) {
        value ??= rawValue === undefined ? '' : decodeEncodedWords(rawValue);
        name = nameBefore(value, a.address) ?? name;
      }
      return displayAddress(name, a.address);
    })
    .filter(Boolean);
}
