// The web build's downloads (the browser's fetch under WebRequest) keep the desktop's rules: run by a
// small wasm program under node against a local server whose routes each show one rule.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const probe = process.env.SKY_FETCH_PROBE || join(root, 'build-web/cmake/node/fetch_probe.js');
const png = readFileSync(join(root, 'tests/fixtures/images/rgb.png'));

const routes = {
    '/text': (res) => res.end('hello'),
    '/redirect': (res) => res.writeHead(302, { Location: '/text' }).end(),
    '/big': (res) => res.end(Buffer.alloc(200 * 1024, 65)),  // over the probe's 64 KB cap
    '/stall': (res) => res.writeHead(200).write('a'),        // then nothing: too slow
    '/image.png': (res) => res.writeHead(200, { 'Content-Type': 'image/png' }).end(png),
};

function serve() {
    const server = createServer((req, res) => (routes[req.url] || ((r) => r.writeHead(404).end('no')))(res));
    return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

function runProbe(base) {
    return new Promise((done, fail) => {
        const child = spawn(process.execPath, [probe, base], { stdio: ['ignore', 'pipe', 'inherit'] });
        let out = '';
        child.stdout.on('data', (text) => { out += text; });
        child.on('error', fail);
        child.on('exit', (code) => (code === 0 ? done(out) : fail(new Error(`the probe exited with ${code}`))));
    });
}

test('downloads through fetch follow the rules of every request', async () => {
    const server = await serve();
    try {
        const out = await runProbe(`http://127.0.0.1:${server.address().port}`);
        const results = Object.fromEntries(out.trim().split('\n').map((l) => JSON.parse(l)).map((r) => [r.name, r]));
        const expect = {
            text: { failed: false, text: 'hello', status: 200 },
            redirect: { failed: false, text: 'hello', status: 200 },
            missing: { failed: true, error: 'HTTP status 404', status: 404 },
            big: { failed: true, error: 'download larger than 65536 bytes' },
            'refused scheme': { failed: true, error: /only http, https and asset/ },
            stall: { failed: true, error: /too slow/ },
            image: { failed: false, width: 3, height: 2 },
            'not an image': { failed: true, error: /not a PNG or JPEG/ },
        };
        for (const [name, wanted] of Object.entries(expect)) {
            const got = results[name];
            assert.ok(got, `no result for ${name}`);
            for (const [field, value] of Object.entries(wanted)) {
                if (value instanceof RegExp) assert.match(got[field], value, `${name}: ${field}`);
                else assert.equal(got[field], value, `${name}: ${field}`);
            }
        }
    } finally {
        server.closeAllConnections();
        server.close();
    }
});
