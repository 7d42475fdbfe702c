import type { MessageEnvelopeObject, MessageStructureObject } from 'imapflow';
// @ts-expect-error the library publishes no types for its helpers' file
import helpers from 'imapflow/lib/tools.js';

/**
 * The IMAP library's own readers of envelopes and body structures and its folder-name
 * encoder, so that our bulk reads decode encoded words, parameters, parts and names
 * exactly as the library does. Imported statically: the agent's bundle must carry them.
 */
export const imapLibraryTools = helpers as {
  parseEnvelope(entry: unknown): MessageEnvelopeObject;
  parseBodystructure(entry: unknown): MessageStructureObject;
  encodePath(connection: { enabled: Set<string>; capabilities: Set<string> }, path: string): string;
};
