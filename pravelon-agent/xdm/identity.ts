/** OID root of an INS built on the national register number (NIR). */
export const INS_NIR_OID = '1.2.250.1.213.1.4.8';
/** OID root of a provisional INS (NIA). */
export const INS_NIA_OID = '1.2.250.1.213.1.4.9';

/**
 * Folds an identity trait for comparison only: accents, case, hyphens,
 * apostrophes, commas and blanks do not distinguish two people
 * ("LE GALL" = "Le Gall" = "LEGALL"). Traits are shown and stored as written.
 */
export function foldIdentityTrait(value: string): string {
  return value
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toUpperCase()
    .replace(/[-'\u2019\u2018,\s]/g, '');
}

/**
 * Checks the two-digit key of a matricule in compact form. Corsican
 * departments "2A" and "2B" count as 19 and 18. Returns nothing when the
 * value is in neither form: a key that cannot be computed is unknown, not
 * false.
 */
export function insKeyValid(matricule: string): boolean | undefined {
  let number: number;
  let key: number;
  const corsican = /^(\d{5})2([AB])(\d{6})(\d{2})$/.exec(matricule);
  if (corsican) {
    const [, head, letter, tail, k] = corsican as unknown as [
      string,
      string,
      string,
      string,
      string,
    ];
    number = Number(`${head}20${tail}`) - (letter === 'A' ? 1_000_000 : 2_000_000);
    key = Number(k);
  } else if (/^\d{15}$/.test(matricule)) {
    number = Number(matricule.slice(0, 13));
    key = Number(matricule.slice(13));
  } else {
    return undefined;
  }
  return 97 - (number % 97) === key;
}
