// Runs a virtual display for tools/testkit/session-run: prints its name
// (":N") once it answers, and ends it when told to end (SIGTERM, SIGINT).
import { startXvfb } from './session.ts';

const display = await startXvfb();
process.stdout.write(`${display.display}\n`);
const end = () => void display.stop().then(() => process.exit(0));
process.once('SIGTERM', end);
process.once('SIGINT', end);
// Stays up until then.
setInterval(() => undefined, 1 << 30);
