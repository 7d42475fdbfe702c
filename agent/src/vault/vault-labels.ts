// The fixed ASCII texts that separate each use of a key in the vault scheme,
// the credential envelope and the device-pairing channel. Every device must
// use the same values; their lengths are part of the scheme and are checked
// when this module loads.

export const RECOVERY_STRETCH_LABEL = 'VOLDRANE|zk-vault-v1|stretching-of-recovery-key';
export const PASSKEY_STRETCH_LABEL = 'VOLDRANE|zk-vault-v1|stretching-of-passkey-prf';
export const RECOVERY_PROTECTION_CONTEXT =
  'VOLDRANE|zk-vault-v1|vault-key-protection-by-recovery-key';
export const PASSKEY_PROTECTION_CONTEXT =
  'VOLDRANE|zk-vault-v1|vault-key-protection-by-passkey-prf';
/** The container context of the credential map. */
export const CREDENTIALS_CONTENT_LABEL = 'VOLDRANE|credentials-v1|content';
/** Separates every hash and the encryption of the pairing channel from any other use. */
export const PAIRING_LABEL = 'VOLDRANE.device-pairing.v1';
export const PAIRING_COMMIT_TAG = 'commit';
export const PAIRING_CODE_TAG = 'code';
export const PAIRING_SALT_TAG = 'salt';
export const PAIRING_SEAL_TAG = 'seal';

const EXPECTED_LENGTHS: ReadonlyArray<[string, number, number]> = [
  [RECOVERY_STRETCH_LABEL, 47, 47],
  [PASSKEY_STRETCH_LABEL, 46, 46],
  [RECOVERY_PROTECTION_CONTEXT, 57, 57],
  [PASSKEY_PROTECTION_CONTEXT, 56, 56],
  [CREDENTIALS_CONTENT_LABEL, 31, 31],
  [PAIRING_LABEL, 26, 26],
  [PAIRING_COMMIT_TAG, 4, 6],
  [PAIRING_CODE_TAG, 4, 6],
  [PAIRING_SALT_TAG, 4, 6],
  [PAIRING_SEAL_TAG, 4, 6],
];

for (const [text, min, max] of EXPECTED_LENGTHS) {
  if (!/^[\x20-\x7e]+$/.test(text) || text.length < min || text.length > max)
    throw new Error(`label de longueur inattendue: ${text}`);
}
