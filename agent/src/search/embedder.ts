/** What turns texts into vectors for the semantic index. */
export interface Embedder {
  embeddingModel: string;
  queryPrefix: string;
  passagePrefix: string;
  /** One vector per text, or nothing when the model is unavailable. */
  embed(texts: string[]): Promise<number[][] | null>;
}
