// The translation models both sides use: the language pairs, each with its
// files as the model release publishes them. The page downloads from the
// update server and PRAVELON's agent proxies from there; both accept a file
// only when its size and SHA-256 match this table, and a pair is offered only
// when every one of its files carries both. Fill sizes and digests from the
// model release named by TRANSLATION_MODEL_SET, never from a download.

/** The model set; a new one comes with a new path and a new page cache. */
export const TRANSLATION_MODEL_SET = '2026-10';
/** Where the set lives on the update server. */
export const TRANSLATION_MODEL_PATH = `/pravelon/traduction/${TRANSLATION_MODEL_SET}`;

export type ModelFileKind = 'lex' | 'model' | 'vocab' | 'srcvocab' | 'trgvocab';

export interface ModelFile {
  readonly name: string;
  /** Bytes, or null while not yet taken from the release. */
  readonly size: number | null;
  /** Lower-case hexadecimal, or null while not yet taken from the release. */
  readonly sha256: string | null;
}

export type ModelFiles = Readonly<Partial<Record<ModelFileKind, ModelFile>>>;
export type TranslationModelTable = Readonly<Record<string, ModelFiles>>;

/** A file whose size and digest are both known. */
export interface PinnedFile {
  readonly name: string;
  readonly size: number;
  readonly sha256: string;
}
export type PinnedModels = Readonly<
  Record<string, Readonly<Partial<Record<ModelFileKind, PinnedFile>>>>
>;

/** Every pair to or from English; Maltese only into English. */
export const TRANSLATION_MODELS: TranslationModelTable = {
  aren: {
    lex: { name: 'lex.50.50.aren.s2t.bin', size: null, sha256: null },
    model: { name: 'model.aren.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.aren.spm', size: null, sha256: null },
  },
  bgen: {
    lex: { name: 'lex.50.50.bgen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.bgen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.bgen.spm', size: null, sha256: null },
  },
  csen: {
    lex: { name: 'lex.50.50.csen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.csen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.csen.spm', size: null, sha256: null },
  },
  daen: {
    lex: { name: 'lex.50.50.daen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.daen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.daen.spm', size: null, sha256: null },
  },
  deen: {
    lex: { name: 'lex.50.50.deen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.deen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.deen.spm', size: null, sha256: null },
  },
  elen: {
    lex: { name: 'lex.50.50.elen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.elen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.elen.spm', size: null, sha256: null },
  },
  enar: {
    lex: { name: 'lex.50.50.enar.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enar.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enar.spm', size: null, sha256: null },
  },
  enbg: {
    lex: { name: 'lex.50.50.enbg.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enbg.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enbg.spm', size: null, sha256: null },
  },
  encs: {
    lex: { name: 'lex.50.50.encs.s2t.bin', size: null, sha256: null },
    model: { name: 'model.encs.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.encs.spm', size: null, sha256: null },
  },
  enda: {
    lex: { name: 'lex.50.50.enda.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enda.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enda.spm', size: null, sha256: null },
  },
  ende: {
    lex: { name: 'lex.50.50.ende.s2t.bin', size: null, sha256: null },
    model: { name: 'model.ende.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.ende.spm', size: null, sha256: null },
  },
  enel: {
    lex: { name: 'lex.50.50.enel.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enel.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enel.spm', size: null, sha256: null },
  },
  enes: {
    lex: { name: 'lex.50.50.enes.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enes.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enes.spm', size: null, sha256: null },
  },
  enet: {
    lex: { name: 'lex.50.50.enet.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enet.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enet.spm', size: null, sha256: null },
  },
  enfi: {
    lex: { name: 'lex.50.50.enfi.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enfi.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enfi.spm', size: null, sha256: null },
  },
  enfr: {
    lex: { name: 'lex.50.50.enfr.s2t.bin', size: 4372936, sha256: null },
    model: { name: 'model.enfr.intgemm.alphas.bin', size: 31561787, sha256: null },
    vocab: { name: 'vocab.enfr.spm', size: 814404, sha256: null },
  },
  enhi: {
    lex: { name: 'lex.50.50.enhi.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enhi.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enhi.spm', size: null, sha256: null },
  },
  enhr: {
    lex: { name: 'lex.50.50.enhr.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enhr.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enhr.spm', size: null, sha256: null },
  },
  enhu: {
    lex: { name: 'lex.50.50.enhu.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enhu.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enhu.spm', size: null, sha256: null },
  },
  enid: {
    lex: { name: 'lex.50.50.enid.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enid.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enid.spm', size: null, sha256: null },
  },
  enit: {
    lex: { name: 'lex.50.50.enit.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enit.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enit.spm', size: null, sha256: null },
  },
  enja: {
    lex: { name: 'lex.50.50.enja.s2t.bin', size: 4128360, sha256: null },
    model: { name: 'model.enja.intgemm.alphas.bin', size: 43849787, sha256: null },
    srcvocab: { name: 'srcvocab.enja.spm', size: 796275, sha256: null },
    trgvocab: { name: 'trgvocab.enja.spm', size: 827144, sha256: null },
  },
  enko: {
    lex: { name: 'lex.50.50.enko.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enko.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enko.spm', size: null, sha256: null },
  },
  enlt: {
    lex: { name: 'lex.50.50.enlt.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enlt.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enlt.spm', size: null, sha256: null },
  },
  enlv: {
    lex: { name: 'lex.50.50.enlv.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enlv.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enlv.spm', size: null, sha256: null },
  },
  ennl: {
    lex: { name: 'lex.50.50.ennl.s2t.bin', size: null, sha256: null },
    model: { name: 'model.ennl.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.ennl.spm', size: null, sha256: null },
  },
  enpl: {
    lex: { name: 'lex.50.50.enpl.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enpl.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enpl.spm', size: null, sha256: null },
  },
  enpt: {
    lex: { name: 'lex.50.50.enpt.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enpt.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enpt.spm', size: null, sha256: null },
  },
  enro: {
    lex: { name: 'lex.50.50.enro.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enro.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enro.spm', size: null, sha256: null },
  },
  enru: {
    lex: { name: 'lex.50.50.enru.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enru.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enru.spm', size: null, sha256: null },
  },
  ensk: {
    lex: { name: 'lex.50.50.ensk.s2t.bin', size: null, sha256: null },
    model: { name: 'model.ensk.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.ensk.spm', size: null, sha256: null },
  },
  ensl: {
    lex: { name: 'lex.50.50.ensl.s2t.bin', size: null, sha256: null },
    model: { name: 'model.ensl.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.ensl.spm', size: null, sha256: null },
  },
  ensv: {
    lex: { name: 'lex.50.50.ensv.s2t.bin', size: null, sha256: null },
    model: { name: 'model.ensv.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.ensv.spm', size: null, sha256: null },
  },
  enth: {
    lex: { name: 'lex.50.50.enth.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enth.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enth.spm', size: null, sha256: null },
  },
  entr: {
    lex: { name: 'lex.50.50.entr.s2t.bin', size: null, sha256: null },
    model: { name: 'model.entr.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.entr.spm', size: null, sha256: null },
  },
  enuk: {
    lex: { name: 'lex.50.50.enuk.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enuk.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.enuk.spm', size: null, sha256: null },
  },
  envi: {
    lex: { name: 'lex.50.50.envi.s2t.bin', size: null, sha256: null },
    model: { name: 'model.envi.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.envi.spm', size: null, sha256: null },
  },
  enzh: {
    lex: { name: 'lex.50.50.enzh.s2t.bin', size: null, sha256: null },
    model: { name: 'model.enzh.intgemm.alphas.bin', size: null, sha256: null },
    srcvocab: { name: 'srcvocab.enzh.spm', size: null, sha256: null },
    trgvocab: { name: 'trgvocab.enzh.spm', size: null, sha256: null },
  },
  esen: {
    lex: { name: 'lex.50.50.esen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.esen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.esen.spm', size: null, sha256: null },
  },
  eten: {
    lex: { name: 'lex.50.50.eten.s2t.bin', size: null, sha256: null },
    model: { name: 'model.eten.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.eten.spm', size: null, sha256: null },
  },
  fien: {
    lex: { name: 'lex.50.50.fien.s2t.bin', size: null, sha256: null },
    model: { name: 'model.fien.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.fien.spm', size: null, sha256: null },
  },
  fren: {
    lex: { name: 'lex.50.50.fren.s2t.bin', size: 4824120, sha256: null },
    model: { name: 'model.fren.intgemm.alphas.bin', size: 31561787, sha256: null },
    vocab: { name: 'vocab.fren.spm', size: 814404, sha256: null },
  },
  hien: {
    lex: { name: 'lex.50.50.hien.s2t.bin', size: null, sha256: null },
    model: { name: 'model.hien.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.hien.spm', size: null, sha256: null },
  },
  hren: {
    lex: { name: 'lex.50.50.hren.s2t.bin', size: null, sha256: null },
    model: { name: 'model.hren.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.hren.spm', size: null, sha256: null },
  },
  huen: {
    lex: { name: 'lex.50.50.huen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.huen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.huen.spm', size: null, sha256: null },
  },
  iden: {
    lex: { name: 'lex.50.50.iden.s2t.bin', size: null, sha256: null },
    model: { name: 'model.iden.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.iden.spm', size: null, sha256: null },
  },
  iten: {
    lex: { name: 'lex.50.50.iten.s2t.bin', size: null, sha256: null },
    model: { name: 'model.iten.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.iten.spm', size: null, sha256: null },
  },
  jaen: {
    lex: { name: 'lex.50.50.jaen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.jaen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.jaen.spm', size: null, sha256: null },
  },
  koen: {
    lex: { name: 'lex.50.50.koen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.koen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.koen.spm', size: null, sha256: null },
  },
  lten: {
    lex: { name: 'lex.50.50.lten.s2t.bin', size: null, sha256: null },
    model: { name: 'model.lten.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.lten.spm', size: null, sha256: null },
  },
  lven: {
    lex: { name: 'lex.50.50.lven.s2t.bin', size: null, sha256: null },
    model: { name: 'model.lven.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.lven.spm', size: null, sha256: null },
  },
  mten: {
    lex: { name: 'lex.50.50.mten.s2t.bin', size: null, sha256: null },
    model: { name: 'model.mten.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.mten.spm', size: null, sha256: null },
  },
  nlen: {
    lex: { name: 'lex.50.50.nlen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.nlen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.nlen.spm', size: null, sha256: null },
  },
  plen: {
    lex: { name: 'lex.50.50.plen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.plen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.plen.spm', size: null, sha256: null },
  },
  pten: {
    lex: { name: 'lex.50.50.pten.s2t.bin', size: null, sha256: null },
    model: { name: 'model.pten.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.pten.spm', size: null, sha256: null },
  },
  roen: {
    lex: { name: 'lex.50.50.roen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.roen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.roen.spm', size: null, sha256: null },
  },
  ruen: {
    lex: { name: 'lex.50.50.ruen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.ruen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.ruen.spm', size: null, sha256: null },
  },
  sken: {
    lex: { name: 'lex.50.50.sken.s2t.bin', size: null, sha256: null },
    model: { name: 'model.sken.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.sken.spm', size: null, sha256: null },
  },
  slen: {
    lex: { name: 'lex.50.50.slen.s2t.bin', size: null, sha256: null },
    model: { name: 'model.slen.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.slen.spm', size: null, sha256: null },
  },
  sven: {
    lex: { name: 'lex.50.50.sven.s2t.bin', size: null, sha256: null },
    model: { name: 'model.sven.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.sven.spm', size: null, sha256: null },
  },
  then: {
    lex: { name: 'lex.50.50.then.s2t.bin', size: null, sha256: null },
    model: { name: 'model.then.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.then.spm', size: null, sha256: null },
  },
  tren: {
    lex: { name: 'lex.50.50.tren.s2t.bin', size: null, sha256: null },
    model: { name: 'model.tren.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.tren.spm', size: null, sha256: null },
  },
  uken: {
    lex: { name: 'lex.50.50.uken.s2t.bin', size: null, sha256: null },
    model: { name: 'model.uken.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.uken.spm', size: null, sha256: null },
  },
  vien: {
    lex: { name: 'lex.50.50.vien.s2t.bin', size: null, sha256: null },
    model: { name: 'model.vien.intgemm.alphas.bin', size: null, sha256: null },
    vocab: { name: 'vocab.vien.spm', size: null, sha256: null },
  },
  zhen: {
    lex: { name: 'lex.50.50.zhen.s2t.bin', size: 9220016, sha256: null },
    model: { name: 'model.zhen.intgemm.alphas.bin', size: 59504955, sha256: null },
    vocab: { name: 'vocab.zhen.spm', size: 1359697, sha256: null },
  },
};

const SHA256_HEX = /^[0-9a-f]{64}$/;

const pinned = (file: ModelFile | undefined): file is PinnedFile =>
  !!file &&
  Number.isSafeInteger(file.size) &&
  (file.size as number) > 0 &&
  typeof file.sha256 === 'string' &&
  SHA256_HEX.test(file.sha256);

/** The pairs whose every file has its size and digest: the only ones ever downloaded. */
export function pinnedModels(table: TranslationModelTable = TRANSLATION_MODELS): PinnedModels {
  const out: Record<string, Partial<Record<ModelFileKind, PinnedFile>>> = {};
  for (const [pair, files] of Object.entries(table)) {
    const entries = Object.entries(files) as [ModelFileKind, ModelFile][];
    if (entries.length && entries.every(([, file]) => pinned(file)))
      out[pair] = Object.fromEntries(entries) as Partial<Record<ModelFileKind, PinnedFile>>;
  }
  return out;
}

/** The pinned file of a pair by its name, when both are listed. */
export function pinnedFile(models: PinnedModels, pair: string, name: string): PinnedFile | null {
  const files = Object.prototype.hasOwnProperty.call(models, pair) ? models[pair] : undefined;
  return Object.values(files ?? {}).find((file) => file.name === name) ?? null;
}

/** The base language of a tag: "fr-CA" gives "fr". */
export const baseLanguage = (tag: string): string => tag.split('-')[0]!.trim().toLowerCase();

/**
 * The pairs that take a text from one language to another: the direct pair,
 * else the two pairs through English; none when either side is missing or
 * both are the same.
 */
export function translationRoute(
  pairs: ReadonlySet<string> | readonly string[],
  from: string | null | undefined,
  to: string | null | undefined,
): string[] | null {
  const has = (pair: string) =>
    Array.isArray(pairs) ? pairs.includes(pair) : (pairs as ReadonlySet<string>).has(pair);
  const source = from ? baseLanguage(from) : '';
  const target = to ? baseLanguage(to) : '';
  if (!source || !target || source === target) return null;
  if (has(source + target)) return [source + target];
  if (has(`${source}en`) && has(`en${target}`)) return [`${source}en`, `en${target}`];
  return null;
}
