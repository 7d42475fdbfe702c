import {
  attrOf,
  childElement,
  childElements,
  findElement,
  parseXml,
  textOf,
} from '@voldrane/xdm/xml';
import { OID_INS_NIA, OID_INS_NIR, type ReceivedInsClaim } from './identity.ts';

/**
 * The INS a received CDA declares for its patient, with the traits that come
 * with it. Nothing when the INS, the birth name, the first names or the birth
 * date is missing: a partial declaration goes to review.
 */
export function readReceivedIns(cda: string): ReceivedInsClaim | undefined {
  const role = findElement(parseXml(cda), 'patientRole');
  if (!role) return undefined;
  const id = childElements(role, 'id').find(
    (el) =>
      (el.attrs['root'] === OID_INS_NIR || el.attrs['root'] === OID_INS_NIA) &&
      attrOf(el, 'extension'),
  );
  const patient = childElement(role, 'patient');
  if (!id || !patient) return undefined;
  const birthName = childElements(patient, 'name')
    .flatMap((n) => childElements(n, 'family'))
    .filter((f) => f.attrs['qualifier'] === 'BR')
    .map(textOf)
    .find(Boolean);
  const firstNames = childElements(patient, 'name')
    .flatMap((n) => childElements(n, 'given'))
    .map(textOf)
    .filter(Boolean)
    .join(' ');
  const birth = /^(\d{4})(\d{2})(\d{2})/.exec(
    attrOf(childElement(patient, 'birthTime'), 'value') ?? '',
  );
  if (!birthName || !firstNames || !birth) return undefined;
  const gender = attrOf(childElement(patient, 'administrativeGenderCode'), 'code');
  const claim: ReceivedInsClaim = {
    matricule: (id.attrs['extension'] as string).trim(),
    oid: id.attrs['root'] as string,
    birthName,
    firstNames,
    birthDate: `${birth[1]}-${birth[2]}-${birth[3]}`,
    sex: gender === 'M' || gender === 'F' ? gender : 'U',
  };
  const city = textOf(findElement(childElement(patient, 'birthplace'), 'city'));
  if (city) claim.birthPlaceCode = city;
  return claim;
}
