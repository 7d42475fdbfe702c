import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DIGEST_DETECTION, detectTextLanguage, MAIL_DETECTION } from './language-detection.ts';

const BOTH = [
  ['Привіт, їжак і все', 'uk'],
  ['Мы были здесь вчера', 'ru'],
  ['Здравей, как си днес', 'bg'],
  ['Καλημέρα σας', 'el'],
  ['안녕하세요', 'ko'],
  ['これは日本語です。漢字も', 'ja'],
  ['这是中文', 'zh'],
  ['مرحبا بكم', 'ar'],
  ['नमस्ते दुनिया', 'hi'],
  ['สวัสดีครับ', 'th'],
  ['The results of the test are in and the report is ready for you.', 'en'],
  ['Der Befund ist nicht auffällig und wir sind mit dem Verlauf zufrieden.', 'de'],
  ['Il paziente è stato visto e la terapia non è cambiata per questo mese.', 'it'],
  ['Pacjent jest w dobrym stanie, nie ma gorączki i już wraca do domu.', 'pl'],
  ['Hasta luego, señor: el informe está listo para usted y su médico.', 'es'],
  ['Pacient je v poriadku a sú to dobré správy pre neho, ľudia sa tešia.', 'sk'],
  ['Il-pazjent huwa tajjeb u għandu jmur id-dar minn għada.', 'mt'],
  ['Kết quả xét nghiệm của bệnh nhân đã có.', 'vi'],
  // One function word is not enough.
  ['the', null],
  ['Bonjour', null],
  ['', null],
  // A tie stays unknown: "de" and "het" weigh the same for Dutch as "de" for French.
  ['de de', null],
] as const;

test('both tables read scripts and common Latin texts alike', () => {
  for (const tables of [MAIL_DETECTION, DIGEST_DETECTION])
    for (const [text, language] of BOTH)
      assert.equal(detectTextLanguage(text, tables), language, text);
});

test('where the two tables differ, each reads as its own list says', () => {
  const cases = [
    // "de", "à", "votre" and "par" count for French only in the reading pane.
    ['votre rendez-vous de lundi à dix heures par téléphone', 'fr', null],
    // ţ (cedilla) is Romanian to the reading pane; î is Romanian to the digest reader.
    ['ţara mea', 'ro', null],
    ['înainte', null, 'ro'],
    // ç points to Portuguese only in the digest reader.
    ['serviço', null, 'pt'],
    // đ is Vietnamese to the digest reader too, where it ties with Croatian.
    ['đi', 'hr', null],
  ] as const;
  for (const [text, mail, digest] of cases) {
    assert.equal(detectTextLanguage(text, MAIL_DETECTION), mail, `mail: ${text}`);
    assert.equal(detectTextLanguage(text, DIGEST_DETECTION), digest, `digest: ${text}`);
  }
});

test('accented vowels French shares with Vietnamese do not count for Vietnamese', () => {
  assert.equal(detectTextLanguage('Le résultat est arrivé à la clinique.', MAIL_DETECTION), 'fr');
  assert.equal(detectTextLanguage('Le résultat est arrivé.', DIGEST_DETECTION), 'fr');
});
