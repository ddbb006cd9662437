// The page's lint rules: ESLint's and typescript-eslint's recommended sets,
// React's rules of hooks, and imports that keep the folders' dependencies
// one way (the workspace builds on the others; they never reach back up or
// sideways). Formatting is Prettier's (.prettierrc.json), not ESLint's.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// A folder's files may not import the folders named.
const apart = (folder, banned) => ({
  files: [`${folder}/**/*.{ts,tsx}`],
  rules: {
    'no-restricted-imports': [
      'error',
      {
        patterns: banned.map((other) => ({
          regex: `(^|/)${other}/`,
          message: `${folder}/ does not import ${other}/: dependencies run one way.`,
        })),
      },
    ],
  },
});

export default tseslint.config(
  { ignores: ['dist/', 'engine/wasm/', 'shared/product.generated.ts'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // `const { module: _unposted, ...alone } = request` leaves one field out.
      '@typescript-eslint/no-unused-vars': ['error', { ignoreRestSiblings: true }],
    },
  },
  // The scripts that Node.js runs as they are.
  {
    files: ['**/*.mjs'],
    languageOptions: { globals: { process: 'readonly', URL: 'readonly', console: 'readonly' } },
  },
  apart('account', ['runs', 'walk', 'workspace']),
  apart('runs', ['account', 'walk', 'workspace']),
  apart('walk', ['account', 'runs', 'workspace']),
  apart('shared', ['account', 'runs', 'walk', 'workspace']),
);
