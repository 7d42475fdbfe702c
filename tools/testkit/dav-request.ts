import { request } from 'node:https';

export interface DavReply {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

/**
 * One request to a test DAV server behind its TLS front, trusting only the test CA, on a fresh
 * connection; the reply whatever its status.
 */
export function davRequest(
  origin: string,
  ca: string | Buffer,
  method: string,
  path: string,
  body?: string,
  headers: Record<string, string> = {},
): Promise<DavReply> {
  return new Promise((resolve, reject) => {
    const payload = body === undefined ? undefined : Buffer.from(body, 'utf8');
    const req = request(
      new URL(path, origin),
      {
        method,
        ca,
        agent: false,
        headers: {
          ...(payload ? { 'content-length': String(payload.length) } : {}),
          ...headers,
        },
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () =>
          resolve({
            status: res.statusCode ?? 0,
            headers: res.headers,
            body: Buffer.concat(chunks).toString('utf8'),
          }),
        );
      },
    );
    req.on('error', reject);
    req.end(payload);
  });
}
