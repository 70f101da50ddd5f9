// Under node the loader would fetch its .wasm by path, which node's fetch refuses; read it instead,
// keeping fetch for the downloads under test.
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'fetch_probe.wasm'));
