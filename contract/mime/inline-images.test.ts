import assert from 'node:assert/strict';
import { test } from 'node:test';
import { resolveInlineImages } from './inline-images.ts';

const image = (contentId: string, size: number, mimeType = 'image/png') => ({
  mimeType,
  size,
  contentBase64: 'AAAA',
  contentId,
});

test('cid images are shown within a 10 MiB budget; an image used twice counts once', () => {
  const html = `<img src="cid:a"><img src='cid:%61'><img src="cid:b"><img src="cid:c%40x"><img src="cid:d"><img src=cid:a>`;
  const out = resolveInlineImages(html, [
    image('a', 6_000_000),
    image('b', 6_000_000),
    image('c@x', 100),
    image('d', 1, 'application/pdf'),
  ]);
  assert.equal(
    out,
    `<img src="data:image/png;base64,AAAA"><img src='data:image/png;base64,AAAA'><img src="cid:b"><img src="data:image/png;base64,AAAA"><img src="cid:d"><img src="data:image/png;base64,AAAA">`,
  );
});
