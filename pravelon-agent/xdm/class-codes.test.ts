import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CISIS_CLASSES, CISIS_N1_ROWS, classCodeForTypeCode } from './class-codes.ts';

test('the produced document types have their classes', () => {
  const cases: Array<[string, string, string]> = [
    ['11502-2', '10', 'Compte rendu'],
    ['18748-4', '31', 'Imagerie médicale'],
    ['34133-9', '11', 'Synthèse'],
  ];
  for (const [type, code, display] of cases) {
    assert.deepEqual(classCodeForTypeCode(type), {
      code,
      display,
      codeSystem: '1.2.250.1.213.1.1.4.1',
    });
  }
});

test('an unknown type has no class', () => {
  assert.equal(classCodeForTypeCode('99999-9'), undefined);
  assert.equal(classCodeForTypeCode(''), undefined);
});

test('the table holds each type once, each mapped to a known class', () => {
  const types = CISIS_N1_ROWS.map(([type]) => type);
  assert.equal(new Set(types).size, types.length);
  for (const [type, code] of CISIS_N1_ROWS) assert.ok(code in CISIS_CLASSES, `${type} → ${code}`);
});
