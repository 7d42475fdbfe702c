// The local agent's line protocol for a scripted stand-in: the key line
// first when the shell hands one, then one JSON request a line, answered by
// the method's function or null; a function that throws a {kind, message}
// answers that refusal, as the agent's errors cross. Plain JavaScript: the
// shell runs the stand-in with Node as it runs the agent.
import { createInterface } from 'node:readline';

/** Answers the shell's requests on standard input from `answers`, by method name. */
export function answerAgentLines(answers) {
  const write = (object) => process.stdout.write(JSON.stringify(object) + '\n');
  let first = process.env.VOLDRANE_AGENT_KEY_STDIN === '1';
  createInterface({ input: process.stdin }).on('line', (line) => {
    if (first) {
      first = false;
      return;
    }
    let request;
    try {
      request = JSON.parse(line);
    } catch {
      return;
    }
    const answer = answers[request.method];
    let result = null;
    try {
      result = answer ? answer(request.params ?? {}) : null;
    } catch (error) {
      const kind = typeof error?.kind === 'string' ? error.kind : 'internal';
      write({ id: request.id, error: { kind, message: String(error?.message ?? error) } });
      return;
    }
    write({ id: request.id, result });
  });
}
