// The language of a text, for the languages the translation models cover:
// first by script, then, for Latin text, by counting frequent function words
// and a few letters that belong to one language. The workstation's reading
// pane and PRAVELON's digest reader each read with their own word and letter
// tables; the two differ slightly and are kept as written for each.

export interface DetectionTables {
  /** Per language, its frequent function words, matched whole. */
  readonly words: Readonly<Record<string, readonly string[]>>;
  /** Per language, letters that point to it (either case is folded first). */
  readonly letters: Readonly<Record<string, string>>;
}

const list = (text: string): readonly string[] => text.split(' ');

const SHARED_WORDS: Readonly<Record<string, readonly string[]>> = {
  en: list('the and of to is in that for with are this be on not you have will from your was'),
  de: list('der die das und ist nicht mit sie ein eine zu den von auf ich wir für sind dem auch'),
  es: list('el los las que es y una por para con del se no su al está como más pero'),
  it: list('il di che è e la per una non sono gli con del della le si al questo anche'),
  nl: list('de het een en van is dat niet voor met op zijn ik je we te aan ook'),
  pt: list('o os que é e uma para com não do da em se ao mais está são você'),
  pl: list('i w nie na się z do jest że to jak dla od po są przez już'),
  cs: list('a je v se na že to s z do jsou není pro jak by od které'),
  sk: list('a je v sa na že to s z do sú nie pre ako by od ktoré'),
  sl: list('in je v se na da to z za so ni pri kot bi od ki'),
  hr: list('i je u se na da to s za su nije pri kao bi od koji'),
  ro: list('și în de la nu este că cu pe un o să pentru care sunt'),
  hu: list('a az és nem hogy is egy van meg ez de csak már el'),
  fi: list('ja on ei se että oli mutta kun tai myös ovat hän'),
  et: list('ja on ei et see kui ka mis oma ning seda aga'),
  lv: list('un ir ar par no uz ka tas lai kā bet arī nav'),
  lt: list('ir yra kad su į iš tai bet o kaip ar nėra jau'),
  sv: list('och är att det som en på för med inte av till har'),
  da: list('og er at det som en på for med ikke af til har jeg'),
  mt: list('il u ta li fil huwa hija għal minn ma dan din'),
  id: list('dan yang di ini itu dengan untuk tidak dari akan ke ada'),
  tr: list('ve bir bu da için ile değil çok ne olarak daha gibi'),
  vi: list('và của là có không được những cho người này các một'),
};

const SHARED_LETTERS: Readonly<Record<string, string>> = {
  cs: 'ěřů',
  sk: 'ľĺŕô',
  hr: 'ćđ',
  tr: 'ğış',
  hu: 'őű',
  lv: 'āēīģķļņ',
  lt: 'ąęėįų',
  pl: 'łńśźż',
  mt: 'ħġ',
  et: 'õ',
  da: 'æø',
  de: 'ß',
  es: 'ñ¿¡',
};

/**
 * Vietnamese vowels carrying a tone mark, as precomposed letters: the
 * Vietnamese block of Latin Extended Additional. The single-accent vowels
 * (é, à…) are left out: French, Italian and Portuguese use them all the time.
 */
const VIETNAMESE_TONE_LETTERS = Array.from({ length: 0x1ef9 - 0x1ea0 + 1 }, (_, i) =>
  String.fromCodePoint(0x1ea0 + i),
)
  .join('')
  .toLowerCase();

/** The reading pane's tables. */
export const MAIL_DETECTION: DetectionTables = {
  words: {
    ...SHARED_WORDS,
    fr: list(
      'le la les des de à est et une pour que dans pas vous votre avec sur nous sont au du ce qui par',
    ),
  },
  letters: { ...SHARED_LETTERS, ro: 'ășțşţ', pt: 'ã', vi: VIETNAMESE_TONE_LETTERS },
};

/** The digest reader's tables. */
export const DIGEST_DETECTION: DetectionTables = {
  words: {
    ...SHARED_WORDS,
    fr: list('le la les des est et une pour que dans pas vous avec sur nous sont au du ce qui'),
  },
  letters: { ...SHARED_LETTERS, ro: 'ăîșțş', pt: 'ãç', vi: `${VIETNAMESE_TONE_LETTERS}đ` },
};

/** Scripts that name their language at once, in the order they are tried. */
const SCRIPTS: readonly [RegExp, string][] = [
  [/\p{Script=Hangul}/u, 'ko'],
  [/[\p{Script=Hiragana}\p{Script=Katakana}]/u, 'ja'],
  [/\p{Script=Han}/u, 'zh'],
  [/\p{Script=Arabic}/u, 'ar'],
  [/\p{Script=Devanagari}/u, 'hi'],
  [/\p{Script=Thai}/u, 'th'],
  [/\p{Script=Greek}/u, 'el'],
];

/** The language a script gives on its own, or null for Latin (and other) text. */
export function languageByScript(text: string): string | null {
  for (const [pattern, language] of SCRIPTS) if (pattern.test(text)) return language;
  if (!/\p{Script=Cyrillic}/u.test(text)) return null;
  if (/[іїєґІЇЄҐ]/u.test(text)) return 'uk';
  if (/[ыэёЫЭЁ]/u.test(text)) return 'ru';
  return 'bg';
}

/**
 * The language of a text, or null when the tables cannot tell: the best
 * score must reach 2 and stand strictly above the second.
 */
export function detectTextLanguage(text: string, tables: DetectionTables): string | null {
  const byScript = languageByScript(text);
  if (byScript) return byScript;
  const lower = text.toLowerCase();
  const words = lower.split(/[^\p{L}]+/u).filter(Boolean);
  const scores: [string, number][] = Object.entries(tables.words).map(([language, known]) => {
    const set = new Set(known);
    let score = words.reduce((n, word) => n + (set.has(word) ? 1 : 0), 0);
    const letters = tables.letters[language];
    if (letters && [...letters].some((letter) => lower.includes(letter))) score += 2;
    return [language, score];
  });
  scores.sort((a, b) => b[1] - a[1]);
  const [best, second] = scores;
  if (!best || best[1] < 2 || (second && second[1] >= best[1])) return null;
  return best[0];
}
