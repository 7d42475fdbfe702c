// Sending through Exchange Web Services: the message is saved as a draft,
// given its recipients, then sent; Exchange files the sent copy itself.
import { headerFields, splitHeaderBlock, decodeEncodedWords } from '../mime.ts';
import type { OutgoingMessage } from '../outgoing.ts';
import { buildMessage, type Sender } from '../smtp-transport.ts';
import { EwsEnvelopeMismatchError } from './ews-errors.ts';
import type { EwsItemClient } from './ews-item-client.ts';

export const addressesOf = (list: readonly string[] | undefined): string[] =>
  (list ?? [])
    .flatMap((entry) => entry.match(/[^\s<>,;"]+@[^\s<>,;"]+/g) ?? [])
    .map((a) => a.toLowerCase());

/** The addresses of a raw message's To, Cc and Bcc headers. */
export function headerRecipients(raw: Uint8Array | string): string[] {
  const { header } = splitHeaderBlock(raw);
  return headerFields(header)
    .filter(([name]) => /^(to|cc|bcc)$/i.test(name))
    .flatMap(([, value]) => addressesOf([decodeEncodedWords(value)]));
}

export const sameSet = (a: string[], b: string[]) => {
  const x = new Set(a);
  const y = new Set(b);
  return x.size === y.size && [...x].every((v) => y.has(v));
};

export function createEwsSender(client: () => EwsItemClient): Sender {
  return {
    async send(message: OutgoingMessage) {
      if (message.raw !== undefined) {
        const envelope = addressesOf([
          ...message.to,
          ...(message.cc ?? []),
          ...(message.bcc ?? []),
        ]);
        if (!sameSet(headerRecipients(message.raw), envelope)) throw new EwsEnvelopeMismatchError();
      }
      const ews = client();
      const source = await buildMessage(message);
      let draft: { id: string };
      try {
        draft = await ews.createDraftIn('drafts', source);
      } catch (error) {
        ews.close();
        throw error;
      }
      try {
        const voting: { options?: string[]; answer?: string } = {};
        if (message.votingOptions?.length) voting.options = message.votingOptions;
        if (message.votingResponse) voting.answer = message.votingResponse;
        const key = await ews.updateRecipients(
          draft.id,
          { to: message.to, cc: message.cc ?? [], bcc: message.bcc ?? [] },
          voting,
        );
        await ews.sendItem(draft.id, key);
      } catch (error) {
        await ews.hardDelete(draft.id).catch(() => undefined);
        throw error;
      } finally {
        ews.close();
      }
      return {
        messageId: message.messageId,
        accepted: [...message.to, ...(message.cc ?? []), ...(message.bcc ?? [])],
        response: 'EWS SendItem',
      };
    },
    async maxMessageSize() {
      return null;
    },
  };
}
