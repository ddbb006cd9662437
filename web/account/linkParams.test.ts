import { describe, expect, it } from 'vitest';

import { linkParams } from './linkParams';

const T = '3f'.repeat(32);

describe('reading a pasted sign-in link', () => {
  it.each([
    ['the hosted link', `https://app.example.com/welcome?t=${T}&account=a-1`, T, 'a-1'],
    ['the link with spaces and a line break around it', `  https://app.example.com/welcome?t=${T}&account=a-1 \n`, T, 'a-1'],
    ['a link of the program\u2019s own scheme', `varnolt://welcome?t=${T}&account=a-1`, T, 'a-1'],
    ['a local server\u2019s link', `http://127.0.0.1:5180/welcome?account=a-1&t=${T}`, T, 'a-1'],
    ['the bare query with its "?"', `?t=${T}&account=a-1`, T, 'a-1'],
    ['the bare query without it', `t=${T}&account=a-1`, T, 'a-1'],
    ['a link without an account', `https://app.example.com/welcome?t=${T}`, T, null],
    ['an encoded account', `?t=${T}&account=a%20b%26c`, T, 'a b&c'],
    ['a second "?" that is not removed', `??t=${T}`, null, null],
    ['a link whose t is empty', 'https://app.example.com/welcome?t=&account=a-1', '', 'a-1'],
    ['a link with no query', 'https://app.example.com/welcome', null, null],
    ['the token in the fragment only', `https://app.example.com/welcome#t=${T}`, null, null],
    ['garbage', 'hello, I clicked the link', null, null],
    ['an empty paste', '   ', null, null],
    ['a script address', 'javascript:alert(1)', null, null],
  ])('%s', (_what, text, t, account) => {
    const params = linkParams(text);
    expect(params.get('t')).toBe(t);
    expect(params.get('account')).toBe(account);
  });
});
