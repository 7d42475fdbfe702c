// A small HTTP server that writes every request it receives as one JSON line
// on its standard output. It binds as soon as the port is free (trying again
// while another program holds it, which it says once with a line
// {"waiting": true}), says so with a line {"listening": true},
// and ends when its standard input closes. Arguments: port, host; the page it
// serves and the JSON it answers under /api/ come in its environment.
import { createServer } from 'node:http';

const [port, host] = [Number(process.argv[2]), process.argv[3] ?? '127.0.0.1'];
const page = process.env.RECORDING_PAGE ?? '';
const json = process.env.RECORDING_JSON ?? '{}';
const say = (record) => process.stdout.write(`${JSON.stringify(record)}\n`);

const server = createServer((req, res) => {
  let body = '';
  req.on('data', (chunk) => (body += chunk));
  req.on('end', () => {
    say({ method: req.method, url: req.url, headers: req.headers, body });
    if (req.url?.startsWith('/api/'))
      res.writeHead(200, { 'content-type': 'application/json' }).end(json);
    else res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(page);
  });
});
let waiting = false;
server.on('error', (error) => {
  if (error.code !== 'EADDRINUSE') throw error;
  if (!waiting) say({ waiting: (waiting = true) });
  setTimeout(() => server.listen(port, host), 10);
});
server.listen(port, host, () => say({ listening: true }));
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
