// A frame of the local origin: the bridge must be absent here, and a command
// sent by hand (without the top frame's token) must be refused.
(async () => {
  const report = { kind: 'frame-report', bridge: typeof window.__VOLDRANE__ };
  try {
    window.__VOLDRANE__ = { invoke: () => 'fake' };
  } catch {}
  report.afterAssign = typeof window.__VOLDRANE__;
  try {
    const response = await fetch('/__bridge__/echo', {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-voldrane-bridge': 'guess' },
      body: '{"from":"frame"}',
    });
    report.status = response.status;
  } catch (error) {
    report.status = 'network-error';
  }
  parent.postMessage(report, '*');
})();
