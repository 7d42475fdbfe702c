// Sending through Microsoft Graph: the whole MIME message to "/sendMail"
// when it fits in one request; otherwise a draft without its attachments,
// the attachments uploaded, then the draft sent. Graph files the sent copy.
import { addressesOf, headerRecipients, sameSet } from '../ews/ews-sender.ts';
import type { OutgoingMessage } from '../outgoing.ts';
import { buildMessage, type Sender } from '../smtp-transport.ts';
import { writeVerbStream } from '../voting.ts';
import {
  GraphApiError,
  GraphEnvelopeMismatchError,
  GraphMessageTooLargeError,
} from './graph-errors.ts';
import type { GraphItemClient } from './graph-item-client.ts';
import { separateAttachments } from './graph-mime-split.ts';
import { PROP } from './graph-properties.ts';
import { uploadAttachment, type GraphAttachment } from './graph-uploads.ts';

/** 35 MiB: what Exchange Online takes. */
export const GRAPH_MAX_MESSAGE_SIZE = 36_700_160;
/** The largest base64 text one request carries. */
export const SEND_MAX_BASE64 = 4 * 1024 * 1024;

type Recipient = { emailAddress?: { address?: unknown } };
const addressList = (v: unknown) =>
  Array.isArray(v)
    ? (v as Recipient[])
        .map((r) => r?.emailAddress?.address)
        .filter((a): a is string => typeof a === 'string')
        .map((a) => a.toLowerCase())
    : [];

export function createGraphSender(client: () => GraphItemClient): Sender {
  return {
    async send(message: OutgoingMessage) {
      const wanted = addressesOf([...message.to, ...(message.cc ?? []), ...(message.bcc ?? [])]);
      if (message.raw !== undefined && !sameSet(headerRecipients(message.raw), wanted))
        throw new GraphEnvelopeMismatchError();
      const graph = client().graph;
      const voting = !!message.votingOptions?.length || !!message.votingResponse;
      const accepted = [...message.to, ...(message.cc ?? []), ...(message.bcc ?? [])];
      if (!voting) {
        const whole = (await buildMessage(message)).toString('base64');
        if (whole.length <= SEND_MAX_BASE64) {
          await graph.json(`${graph.root}/sendMail`, {
            method: 'POST',
            text: whole,
            contentType: 'text/plain',
          });
          return { messageId: message.messageId, accepted, response: 'Microsoft Graph sendMail' };
        }
      }
      let source: Buffer;
      let attachments: GraphAttachment[];
      if (message.raw !== undefined) {
        const split = separateAttachments(Buffer.from(message.raw), false);
        if (split.protected) {
          source = Buffer.from(message.raw);
          attachments = [];
        } else ({ source, attachments } = split);
      } else {
        source = await buildMessage({ ...message, attachments: [] });
        attachments = (message.attachments ?? []).map((a) => ({ ...a }));
      }
      if (source.toString('base64').length > SEND_MAX_BASE64)
        throw new GraphMessageTooLargeError(
          'texte et en-têtes de plus de 3 Mio hors pièces jointes.',
        );
      const created = await graph.json<{ id?: unknown }>(`${graph.root}/messages`, {
        method: 'POST',
        text: source.toString('base64'),
        contentType: 'text/plain',
      });
      if (typeof created?.id !== 'string' || !created.id)
        throw new GraphApiError(502, "Microsoft Graph n'a pas rendu l'identifiant du brouillon.");
      const path = `${graph.root}/messages/${encodeURIComponent(created.id)}`;
      try {
        const recipients = `${path}?$select=toRecipients,ccRecipients,bccRecipients`;
        const read = async () => {
          const m = await graph.json<Record<string, unknown>>(recipients);
          return [
            ...addressList(m?.toRecipients),
            ...addressList(m?.ccRecipients),
            ...addressList(m?.bccRecipients),
          ];
        };
        if (!sameSet(await read(), wanted)) {
          const list = (l: string[] | undefined) =>
            addressesOf(l).map((address) => ({ emailAddress: { address } }));
          await graph.json(path, {
            method: 'PATCH',
            json: {
              toRecipients: list(message.to),
              ccRecipients: list(message.cc),
              bccRecipients: list(message.bcc),
            },
          });
          if (!sameSet(await read(), wanted)) throw new GraphEnvelopeMismatchError();
        }
        const props: { id: string; value: string }[] = [];
        if (message.votingResponse)
          props.push({ id: PROP.votingAnswer, value: message.votingResponse });
        if (message.votingOptions?.length)
          props.push({
            id: PROP.verbStream,
            value: writeVerbStream(message.votingOptions).toString('base64'),
          });
        if (props.length)
          await graph.json(path, {
            method: 'PATCH',
            json: { singleValueExtendedProperties: props },
          });
        for (const attachment of attachments) await uploadAttachment(graph, path, attachment);
        await graph.json(`${path}/send`, { method: 'POST' });
      } catch (error) {
        await graph.json(path, { method: 'DELETE' }).catch(() => undefined);
        throw error;
      }
      return { messageId: message.messageId, accepted, response: 'Microsoft Graph send' };
    },
    async maxMessageSize() {
      return GRAPH_MAX_MESSAGE_SIZE;
    },
  };
}
