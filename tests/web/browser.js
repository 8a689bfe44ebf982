// The system's Chromium, headless, on the page served from DIR on 127.0.0.1 (any free port).
// sound: let the page start its sounds without a key or click first.
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');

async function openBrowser(dir, { sound = false, ...launchOptions } = {}) {
  const server = await serve(dir, 0);
  const args = ['--no-sandbox', '--mute-audio'];
  if (sound) args.push('--autoplay-policy=no-user-gesture-required');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    ...launchOptions,
  });
  return { server, browser, base: `http://127.0.0.1:${server.address().port}/` };
}

module.exports = { openBrowser };
