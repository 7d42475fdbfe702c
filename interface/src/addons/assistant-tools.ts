// The tools add-ons offer to the assistant, under "<add-on id>/<tool name>".
// The assistant lists them and runs one with text fields only; what comes
// back must be text and is cut to a length the assistant can carry.

import { UnknownAssistantToolError } from './errors.ts';

export const MAX_TOOL_RESULT = 20_000;

export interface AssistantToolInfo {
  id: string;
  addonId: string;
  name: string;
  description: string;
}

export type ToolFunction = (input: Readonly<Record<string, string>>) => unknown;

export interface AssistantToolRegistry {
  register(addonId: string, name: string, description: string, run: ToolFunction): void;
  /** Removes every tool of one add-on. */
  unregisterAddon(addonId: string): void;
  listTools(): AssistantToolInfo[];
  run(id: string, input: unknown): Promise<string>;
}

export function createAssistantToolRegistry(): AssistantToolRegistry {
  const tools = new Map<string, AssistantToolInfo & { fn: ToolFunction }>();
  return {
    register(addonId, name, description, fn) {
      const id = `${addonId}/${name}`;
      tools.set(id, { id, addonId, name, description, fn });
    },
    unregisterAddon(addonId) {
      for (const [id, tool] of tools) if (tool.addonId === addonId) tools.delete(id);
    },
    listTools: () =>
      [...tools.values()].map(({ id, addonId, name, description }) => ({
        id,
        addonId,
        name,
        description,
      })),
    async run(id, input) {
      const tool = tools.get(id);
      if (!tool) throw new UnknownAssistantToolError(id);
      const fields: Record<string, string> = {};
      if (typeof input === 'object' && input !== null)
        for (const [key, value] of Object.entries(input))
          if (typeof value === 'string') fields[key] = value;
      const result = await tool.fn(Object.freeze(fields));
      if (typeof result !== 'string') throw new Error(`L'outil « ${id} » n'a pas rendu de texte.`);
      return result.length > MAX_TOOL_RESULT ? `${result.slice(0, MAX_TOOL_RESULT)}…` : result;
    },
  };
}
