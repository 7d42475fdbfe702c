"""Opens a settings backup with Python's cryptography package, independently of the page's code."""
import base64, json, sys, unicodedata
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

path, passphrase = sys.argv[1], sys.argv[2]
with open(path, 'rb') as f:
    raw = f.read()
backup = json.loads(raw.decode('utf-8'))
kdf = backup['kdf']
key = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32,
                 salt=base64.b64decode(kdf['salt']),
                 iterations=kdf['iterations']).derive(
    unicodedata.normalize('NFC', passphrase).encode('utf-8'))
aad = json.dumps([backup['format'], backup['version'], backup['createdAt'], kdf['algorithm'],
                  kdf['iterations'], kdf['salt'], backup['cipher'], backup['iv']],
                 separators=(',', ':'), ensure_ascii=False).encode('utf-8')
plain = AESGCM(key).decrypt(base64.b64decode(backup['iv']), base64.b64decode(backup['content']), aad)
print(json.dumps({'endsWithNewline': raw.endswith(b'}\n'), 'indented': raw.startswith(b'{\n  "format"'),
                  'settings': json.loads(plain)}))
