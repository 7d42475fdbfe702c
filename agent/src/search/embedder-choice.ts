import { existsSync, readdirSync, realpathSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { LogLine } from '../rpc/line-server.ts';
import type { Embedder } from './embedder.ts';
import { neuralEmbedder, type NeuralEmbedderOptions } from './neural-embedder.ts';

/** Above this much memory (8.5 GiB) semantic search is on unless the settings say otherwise. */
export const SEMANTIC_MEMORY_BYTES = 9_126_805_504;
const GIB = 1024 ** 3;
const MODEL_FILE = join('onnx', 'model_quantized.onnx');

/** On when `search.semantic` is true; when it is not a boolean, on above 8.5 GiB of memory. */
export function semanticSearchOn(searchSettings: unknown, totalMemory: number): boolean {
  const semantic =
    typeof searchSettings === 'object' && searchSettings !== null
      ? (searchSettings as Record<string, unknown>).semantic
      : undefined;
  return typeof semantic === 'boolean' ? semantic : totalMemory > SEMANTIC_MEMORY_BYTES;
}

/**
 * The installation root: `VOLDRANE_PRAVELON_AGENT_ROOT`, else three folders
 * above the agent's script (`resources/agent/<script>` under the root).
 */
export function installationRoot(
  env: NodeJS.ProcessEnv,
  agentScript: string | null | undefined,
): string | null {
  if (env.VOLDRANE_PRAVELON_AGENT_ROOT) return env.VOLDRANE_PRAVELON_AGENT_ROOT;
  if (!agentScript) return null;
  try {
    return dirname(dirname(dirname(realpathSync(agentScript))));
  } catch {
    return null;
  }
}

/**
 * The embedding model's folder: `VOLDRANE_EMBEDDING_MODEL_DIR` when set, else
 * the one sub-folder of `resources/agent/models` that holds a quantized model
 * (none or several: no folder). A folder without the model file is none.
 */
export function embeddingModelFolder(env: NodeJS.ProcessEnv, root: string | null): string | null {
  const chosen = env.VOLDRANE_EMBEDDING_MODEL_DIR;
  if (chosen) return existsSync(join(chosen, MODEL_FILE)) ? chosen : null;
  if (!root) return null;
  const models = join(root, 'resources', 'agent', 'models');
  let entries: string[];
  try {
    entries = readdirSync(models, { withFileTypes: true })
      .filter((e) => e.isDirectory() && existsSync(join(models, e.name, MODEL_FILE)))
      .map((e) => join(models, e.name));
  } catch {
    return null;
  }
  return entries.length === 1 ? entries[0]! : null;
}

/** The search embedder of the agent: the model folder's neural embedder when semantic search is on. */
export function searchEmbedder(
  searchSettings: unknown,
  totalMemory: number,
  modelFolder: string | null,
  options: NeuralEmbedderOptions,
): Embedder | null {
  const on = semanticSearchOn(searchSettings, totalMemory);
  const model = modelFolder && existsSync(join(modelFolder, MODEL_FILE)) ? modelFolder : null;
  // Switched on but without a model, the search still goes by words alone: said so.
  const state = on && model ? 'active' : on ? 'coupée, aucun modèle en place' : 'coupée';
  options.log(
    `[recherche] par le sens : ${state} (mémoire du poste ${Math.round(totalMemory / GIB)} Go)`,
  );
  return on && model ? neuralEmbedder(model, options) : null;
}
