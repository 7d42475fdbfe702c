// Text normalisation shared by both search indexes and the hashing embedder.

const FOLDED_LETTERS: Record<string, string> = {
  œ: 'oe',
  æ: 'ae',
  ß: 'ss',
  ø: 'o',
  ł: 'l',
  đ: 'd',
};

/** Compatibility decomposition, no accents, lower case, the ligatures and barred letters spelled out. */
export function normalizeText(text: string): string {
  return text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[œæßøłđ]/g, (c) => FOLDED_LETTERS[c]!);
}

const TOKEN = /[\p{L}\p{N}]+/gu;

/** The runs of letters and digits of the normalised text. */
export function tokenize(text: string): string[] {
  return normalizeText(text).match(TOKEN) ?? [];
}

const STOP_WORD_LISTS = [
  'the a an of to in and or is are for on at by with from this that it be as',
  'le la les l un une des du de d au aux et ou est en ce cette ces qui que qu il elle je nous vous ne pas se sur dans par pour',
  'der das den dem des ein eine einen einer und ist zu im am mit von auf für nicht sich es',
  'de het een en in op te dat voor met is niet',
  'el la los las de del y en un una que por para con es al lo se no',
  'il lo la i gli le di del della e in un una che per con non al alla da dei',
  'o a os as de do da dos das e em no na um uma que para com por ao se',
  'și în la de cu pe un o este din pentru să nu al',
  'i w z na do się nie to jest że o a jak po od dla',
  'a v se na je z s k o ze do to i který jako po',
  'a v sa na je z s k o do to ako pre po',
  'in je v na z s za se da ki so pa k od po',
  'i u je na se za da od s su a ili ne',
  'и в на за се да от с е по че не са към',
  'і й в у на з та що до не за від по це',
  'και το η ο τα των την του της σε με για από να οι στο στη στην',
  'a az és egy hogy nem is meg mint de',
  'ja on ei se että oli kun mutta tai',
  'ja on ei et see kui ka oli ning aga',
  'un ir ar uz no par kas ka lai bet ne',
  'ir kad į su iš o bet ne yra tai per',
  'il l ta u li fil minn f b',
  'an na agus ar i is le do a ag',
  'och i att det som en på är av för med den till ett om har',
  'og i at det en den til er som på de med af for et',
];

/** The stop words of 25 languages, normalised like tokens. */
export const STOP_WORDS: ReadonlySet<string> = new Set(
  STOP_WORD_LISTS.flatMap((list) => tokenize(list)),
);

/** A query's distinct terms without stop words; all of them when only stop words are left out. */
export function queryTerms(query: string): string[] {
  const all = [...new Set(tokenize(query))];
  const kept = all.filter((t) => !STOP_WORDS.has(t));
  return kept.length ? kept : all;
}
