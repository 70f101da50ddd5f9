// The web build's game under node (host files, no window) runs the scripted headless sessions in
// sessions/ and tests/fixtures/sessions/ and prints the same snapshots, byte for byte, as the desktop
// build. Being built without threads, it also shows that loads, downloads and the preference store end
// in the same frames with and without them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const desktop = process.env.SKY_DESKTOP_BINARY || join(root, 'build-test/skyraid');
const web = process.env.SKY_NODE_GAME || join(root, 'build-web/cmake/node/skyraid.js');

// Each script names its options on a line "# args: ...".
function optionsOf(script) {
    const line = readFileSync(script, 'utf8').split('\n').find((l) => l.startsWith('# args:'));
    return line ? line.slice('# args:'.length).trim().split(/\s+/) : [];
}

function play(command, args, script) {
    const data = mkdtempSync(join(tmpdir(), 'skyraid-session-'));
    try {
        const run = spawnSync(command[0], [...command.slice(1), '--headless', '--data-dir', data, '--assets',
                                           join(root, 'assets'), '--script', script, ...args],
                              { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
        assert.equal(run.status, 0, `${command.join(' ')} failed: ${run.stderr}`);
        return run.stdout.split('\n').filter((line) => line.startsWith('{'));
    } finally {
        rmSync(data, { recursive: true, force: true });
    }
}

const folders = [join(here, 'sessions'), join(root, 'tests/fixtures/sessions')];
const scripts = folders.flatMap((dir) => readdirSync(dir).filter((f) => f.endsWith('.script')).sort()
                                               .map((f) => join(dir, f)));
for (const script of scripts) {
    test(`session ${relative(root, script)} prints the desktop build's snapshots`, () => {
        const args = optionsOf(script);
        const expected = play([desktop], args, script);
        // With node's fetch the emitted loader would try to fetch its .wasm by path; without, it reads it.
        const actual = play([process.execPath, '--no-experimental-fetch', web], args, script);
        assert.ok(expected.length > 0, 'the session printed no snapshot');
        assert.equal(actual.length, expected.length, 'snapshot count');
        // Compare line by line so a failure names the first snapshot that differs, not the whole run.
        expected.forEach((line, i) => assert.equal(actual[i], line, `snapshot ${i + 1} differs`));
    });
}
