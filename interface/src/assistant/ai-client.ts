// The page's AI client: every request goes through the local agent to the
// maker's AI service, under the configuration the agent keeps as a secret.
// Nothing leaves without the user's consent; without a configuration or an
// agent every request fails with the same "not connected" text.

export interface AiTurn {
  role: 'user' | 'assistant';
  content: string;
}
export interface AiRequest {
  task: string;
  input: string;
  instructions?: string;
  conversation?: AiTurn[];
}
export interface AiAnswer {
  output: string;
}

export const NOT_CONNECTED =
  "Aucun adaptateur Hestramo n'est branché sur cette plateforme — un adaptateur réseau réel doit fournir un HestramoTransport.";

export class HestramoConsentRequiredError extends Error {
  override name = 'HestramoConsentRequiredError';
  constructor() {
    super(
      "L'assistant IA est désactivé : activez-le dans Réglages > Assistant IA. Aucun texte n'est envoyé sans votre accord explicite.",
    );
  }
}

export class AiSovereigntyError extends Error {
  override name = 'AiSovereigntyError';
}

export interface AiProvider {
  id: string;
  label: string;
  residency: 'local' | 'eu' | 'non-eu';
  trainsOnData: boolean;
  retainsData: boolean;
}

export const REMOTE_PROVIDER: AiProvider = {
  id: 'hestramo-mistral-eu',
  label: 'Hestramo · Mistral EU',
  residency: 'eu',
  trainsOnData: false,
  retainsData: false,
};
export const LOCAL_PROVIDER: AiProvider = {
  id: 'hestramo-local',
  label: 'Hestramo (local)',
  residency: 'local',
  trainsOnData: false,
  retainsData: false,
};

/** A remote provider, refused when it lives outside the EU or trains on what it is sent. */
export function checkRemoteProvider(provider: AiProvider): AiProvider {
  if (provider.residency === 'non-eu')
    throw new AiSovereigntyError(
      `Fournisseur IA non souverain refusé : ${provider.id} (résidence hors-UE). Règle n°1 VOLDRANE.`,
    );
  if (provider.trainsOnData)
    throw new AiSovereigntyError(
      `Fournisseur IA refusé : ${provider.id} réentraîne sur les données. Règle n°1 VOLDRANE.`,
    );
  return provider;
}

/** What the client needs of the agent. */
export interface AiAgent {
  hestramoComplete(params: { configSecretRef: string; request: AiRequest }): Promise<unknown>;
  hestramoDeposit(params: { configSecretRef: string; body: unknown }): Promise<unknown>;
}

export interface AiSettings {
  enabled: boolean;
  configSecretRef: string | null;
  captureExchanges: boolean;
}

/** The assistant's settings read from the settings record. */
export function readAiSettings(settings: Record<string, unknown> | null): AiSettings {
  const ai = (settings?.aiAssistant ?? {}) as Record<string, unknown>;
  const remote = (ai.remote ?? {}) as Record<string, unknown>;
  return {
    enabled: ai.enabled === true,
    configSecretRef:
      typeof remote.configSecretRef === 'string' && remote.configSecretRef
        ? remote.configSecretRef
        : null,
    captureExchanges: ai.captureExchanges !== false,
  };
}

export interface AiClient {
  complete(request: AiRequest): Promise<AiAnswer>;
  assist(request: AiRequest, consent: boolean): Promise<AiAnswer>;
  deposit(body: unknown): Promise<void>;
}

export function createAiClient(
  agent: AiAgent | null,
  settings: () => Promise<AiSettings>,
): AiClient {
  const reference = async (): Promise<string> => {
    const ref = agent ? (await settings()).configSecretRef : null;
    if (!agent || !ref) throw new Error(NOT_CONNECTED);
    return ref;
  };
  const client: AiClient = {
    async complete(request) {
      const configSecretRef = await reference();
      const answer = (await agent!.hestramoComplete({ configSecretRef, request })) as {
        output?: unknown;
      } | null;
      return { output: typeof answer?.output === 'string' ? answer.output : '' };
    },
    async assist(request, consent) {
      if (!consent) throw new HestramoConsentRequiredError();
      return client.complete(request);
    },
    async deposit(body) {
      const configSecretRef = await reference();
      await agent!.hestramoDeposit({ configSecretRef, body });
    },
  };
  return client;
}
