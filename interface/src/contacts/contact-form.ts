// The contact form: its values from a contact, from the submitted fields, and
// back to a contact with the errors that stop it.
import { checkBirthday, isValidEmail } from '@voldrane/contract/contact-record';
import type { ContactFormValues, FormError, FormField, FormFields } from './contacts-model.ts';
import { createContact, type Contact, type ContactFields } from './records.ts';

export const EMPTY_VALUES: ContactFormValues = {
  namePrefix: '',
  givenName: '',
  familyName: '',
  nameSuffix: '',
  displayName: '',
  nickname: '',
  primaryEmail: '',
  primaryEmailLabel: '',
  additionalEmails: [],
  phones: [],
  organization: '',
  department: '',
  jobTitle: '',
  website: '',
  addressStreet: '',
  addressPostalCode: '',
  addressLocality: '',
  addressRegion: '',
  addressCountry: '',
  notes: '',
  birthday: '',
  birthdayNoYear: false,
  photo: '',
};

export function formValuesOf(contact: Contact): ContactFormValues {
  const [primary, ...others] = contact.emails;
  const a = contact.postalAddress;
  const noYear = contact.birthday?.startsWith('--') ?? false;
  return {
    ...EMPTY_VALUES,
    namePrefix: contact.namePrefix ?? '',
    givenName: contact.givenName ?? '',
    familyName: contact.familyName ?? '',
    nameSuffix: contact.nameSuffix ?? '',
    displayName: contact.displayName,
    nickname: contact.nickname ?? '',
    primaryEmail: primary?.address ?? '',
    primaryEmailLabel: primary?.label ?? '',
    additionalEmails: others.map((e) => ({ address: e.address, label: e.label ?? '' })),
    phones: contact.phones.map((p) => ({ number: p.number, label: p.label ?? '' })),
    organization: contact.organization ?? '',
    department: contact.department ?? '',
    jobTitle: contact.jobTitle ?? '',
    website: contact.website ?? '',
    addressStreet: a?.street ?? '',
    addressPostalCode: a?.postalCode ?? '',
    addressLocality: a?.locality ?? '',
    addressRegion: a?.region ?? '',
    addressCountry: a?.country ?? '',
    notes: contact.notes ?? '',
    // A day without year is shown in a leap year so 29 February fits.
    birthday: contact.birthday
      ? noYear
        ? `2000${contact.birthday.slice(1)}`
        : contact.birthday
      : '',
    birthdayNoYear: noYear,
    photo: contact.photo ?? '',
  };
}

/** The form's fields as a contact; the errors when they will not do. */
export function contactFromForm(
  values: ContactFormValues,
  base: Contact | null,
  id: string,
): { contact: Contact } | { errors: FormError[] } {
  const errors: FormError[] = [];
  const built = [values.namePrefix, values.givenName, values.familyName, values.nameSuffix]
    .map((p) => p.trim())
    .filter(Boolean)
    .join(' ');
  const displayName = values.displayName.trim() || built;
  if (!displayName) errors.push({ field: 'displayName', key: 'contacts.form.error.name' });
  const primary = values.primaryEmail.trim();
  if (primary && !isValidEmail(primary))
    errors.push({ field: 'primaryEmail', key: 'contacts.form.error.email', value: primary });
  const seen = new Set(primary ? [primary.toLowerCase()] : []);
  const additional: { address: string; label?: string }[] = [];
  for (const entry of values.additionalEmails)
    for (const address of entry.address
      .split(/[,\n\r]+/)
      .map((a) => a.trim())
      .filter(Boolean)) {
      if (!isValidEmail(address)) {
        errors.push({
          field: 'additionalEmails',
          key: 'contacts.form.error.email',
          value: address,
        });
        continue;
      }
      if (seen.has(address.toLowerCase())) continue;
      seen.add(address.toLowerCase());
      additional.push(entry.label ? { address, label: entry.label } : { address });
    }
  let birthday: string | undefined;
  if (values.birthday.trim()) {
    const day = values.birthday.trim();
    const checked = checkBirthday(
      values.birthdayNoYear && /^\d{4}-/.test(day) ? `--${day.slice(5)}` : day,
    );
    if (!checked)
      errors.push({ field: 'birthday', key: 'contacts.form.error.birthday', value: day });
    else birthday = checked;
  }
  if (errors.length) return { errors };
  const fields: ContactFields = {
    id,
    displayName,
    namePrefix: values.namePrefix,
    givenName: values.givenName,
    familyName: values.familyName,
    nameSuffix: values.nameSuffix,
    nickname: values.nickname,
    emails: [
      ...(primary
        ? [
            values.primaryEmailLabel
              ? { address: primary, label: values.primaryEmailLabel }
              : { address: primary },
          ]
        : []),
      ...additional,
    ],
    phones: values.phones
      .filter((p) => p.number.trim())
      .map((p) => (p.label ? { number: p.number, label: p.label } : { number: p.number })),
    organization: values.organization,
    department: values.department,
    jobTitle: values.jobTitle,
    website: values.website,
    postalAddress: {
      street: values.addressStreet,
      postalCode: values.addressPostalCode,
      locality: values.addressLocality,
      region: values.addressRegion,
      country: values.addressCountry,
    },
    notes: values.notes,
    birthday: birthday ?? null,
    photo: values.photo || null,
    groupIds: base?.groupIds ?? [],
    source: base && base.source !== 'collected' ? base.source : 'local',
    ...(base?.carddavHref
      ? { carddavHref: base.carddavHref, carddavEtag: base.carddavEtag, carddavDirty: true }
      : {}),
  };
  try {
    return { contact: createContact(fields) };
  } catch (error) {
    return {
      errors: [
        {
          field: 'displayName',
          key: 'contacts.form.error.other',
          value: String((error as Error).message),
        },
      ],
    };
  }
}

/** The submitted form as values; stored address labels and the photo come from the form shown. */
export function formValuesFromFields(
  field: FormField,
  fields: FormFields,
  current: ContactFormValues | undefined,
): ContactFormValues {
  const additional = field('additionalEmails')
    .split(/[,\n\r]+/)
    .map((a) => a.trim())
    .filter(Boolean);
  const stored = current?.additionalEmails ?? [];
  const labels = fields('phoneLabel');
  return {
    ...EMPTY_VALUES,
    namePrefix: field('namePrefix'),
    givenName: field('givenName'),
    familyName: field('familyName'),
    nameSuffix: field('nameSuffix'),
    displayName: field('displayName'),
    nickname: field('nickname'),
    primaryEmail: field('primaryEmail'),
    primaryEmailLabel: field('primaryEmailLabel'),
    // Labels of addresses kept as they were stored.
    additionalEmails: additional.map((address) => ({
      address,
      label: stored.find((s) => s.address.toLowerCase() === address.toLowerCase())?.label ?? '',
    })),
    phones: fields('phoneNumber').map((number, i) => ({ number, label: labels[i] ?? '' })),
    organization: field('organization'),
    department: field('department'),
    jobTitle: field('jobTitle'),
    website: field('website'),
    addressStreet: field('addressStreet'),
    addressPostalCode: field('addressPostalCode'),
    addressLocality: field('addressLocality'),
    addressRegion: field('addressRegion'),
    addressCountry: field('addressCountry'),
    notes: field('notes'),
    birthday: field('birthday'),
    birthdayNoYear: field('birthdayNoYear') !== '',
    photo: current?.photo ?? '',
  };
}
