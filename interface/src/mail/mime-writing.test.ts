import assert from 'node:assert/strict';
import { test } from 'node:test';
import { boundaryFor, encodeHeaderWords, encodeParameter } from './mime-writing.ts';
import { python } from './testing/python.ts';

test('boundaries keep the token letters and digits, at most 32', () => {
  assert.equal(boundaryFor('ab-12_cd'), '=_voldrane_ab12cd');
  assert.equal(boundaryFor('x'.repeat(40)).length, '=_voldrane_'.length + 32);
});

test('Python reads the header values and parameters we write', () => {
  const subjects = [
    'Short ASCII subject',
    'A long ASCII subject that needs folding because it goes well beyond the seventy-six characters of a line',
    'Compte-rendu d’hospitalisation — patient Müller, séjour du 3 au 12 décembre, service de cardiologie 🫀',
    'control\u0001chars\r\nand breaks',
  ];
  const names = [
    'rapport.pdf',
    'Compte rendu (final) d’échographie n°12 — très long nom de fichier pour couper.pdf',
  ];
  const result = python<{ subjects: string[]; names: string[] }>(
    `
import sys, json, email, email.policy
data = json.load(sys.stdin)
out = {"subjects": [], "names": []}
for s in data["subjects"]:
    m = email.message_from_string("Subject: " + s + "\\r\\n\\r\\n", policy=email.policy.default)
    out["subjects"].append(str(m["subject"]))
for p in data["params"]:
    m = email.message_from_string("Content-Type: application/pdf\\r\\nContent-Disposition: attachment;\\r\\n " + p + "\\r\\n\\r\\nx", policy=email.policy.default)
    out["names"].append(m.get_filename())
print(json.dumps(out))
`,
    {
      subjects: subjects.map(encodeHeaderWords),
      params: names.map((n) => encodeParameter('filename', n)),
    },
  );
  assert.deepEqual(result.subjects, [
    subjects[0],
    subjects[1],
    subjects[2],
    'controlchars and breaks',
  ]);
  assert.deepEqual(result.names, names);
  for (const s of subjects.map(encodeHeaderWords)) {
    for (const line of s.split('\r\n')) assert.ok(line.length <= 77, line);
  }
});
