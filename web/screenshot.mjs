// Takes the README's picture of the page: docs/screenshot-web.png, the
// letters by period at 1280 x 720 (a projector's size), after a text was
// enciphered and one of its letters selected. Run by `make screenshot-web`.
//
// Usage: node web/screenshot.mjs PAGE NODE_MODULES OUTPUT
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [page, nodeModules, output] = process.argv.slice(2);
const { chromium } = createRequire(path.join(path.resolve(nodeModules), 'screenshot.js'))('playwright-core');
const browser = await chromium.launch({
  executablePath: process.env.TAVLOCK_CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  const tab = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await tab.goto(pathToFileURL(path.resolve(page)).href);
  await tab.waitForFunction(() => document.getElementById('EngineStatus').textContent === '');
  await tab.getByRole('textbox', { name: 'PreKey', exact: true }).fill('harbour');
  await tab.getByRole('textbox', { name: 'Key', exact: true }).fill('lantern');
  await tab.getByRole('textbox', { name: 'Source text', exact: true }).fill(
    'The lighthouse keeper kept a careful log of every ship that passed the headland. ' +
    'On calm evenings he would climb the iron stairs, trim the wick and watch the fishing boats ' +
    'come home with the tide.');
  await tab.getByRole('button', { name: 'Encrypt', exact: true }).click();
  await tab.getByRole('gridcell', { name: /^Letter 32, / }).click();
  await tab.evaluate(() => document.getElementById('letters').scrollIntoView());
  await tab.waitForTimeout(300);
  await tab.screenshot({ path: output });
} finally {
  await browser.close();
}
