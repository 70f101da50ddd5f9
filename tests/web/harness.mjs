// What the web tests and measurements share: the built site served on loopback, and Debian's
// Chromium started headless with a fresh profile.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.SKY_WEB_SITE || join(root, 'build-web');

/// Serves the site on a free loopback port; resolves to { url, close }.
export function serveSite() {
    const server = spawn(process.execPath, [join(root, 'scripts/web-server.mjs'), '--root', siteDir, '--port', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    process.on('exit', () => server.kill());  // never outlive the tests, however they end
    return new Promise((resolveSite, reject) => {
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error(`the web server stopped (${code})`)));
        server.stdout.on('data', (text) => {
            const found = /http:\/\/[^\s]+/.exec(String(text));
            if (found) resolveSite({ url: found[0], close: () => server.kill() });
        });
    });
}

/// Headless Chromium (Debian's, or SKY_CHROMIUM) with a profile of its own, removed on close; `extra`
/// switches are added to its command line.
export async function openBrowser(extra = []) {
    const profile = mkdtempSync(join(tmpdir(), 'skyraid-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...extra];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root cannot use the sandbox
    const browser = await puppeteer.launch({ executablePath: process.env.SKY_CHROMIUM || '/usr/bin/chromium',
                                             headless: true, args, userDataDir: profile });
    // Chromium may still be writing its profile as it exits: remove it a moment later.
    browser.on('disconnected', () => setTimeout(() => {
        try {
            rmSync(profile, { recursive: true, force: true });
        } catch {}
    }, 1000));
    return browser;
}
