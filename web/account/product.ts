// The product's own texts and marks, as the interface shows them.
export const PRODUCT_NAME = 'Varnolt';
export const POWERED_BY = 'Powered by Tovik OS';
export const PRODUCT_TAGLINE = 'Plan counts & bid intelligence';
export const LOGO_PATH = '/assets/varnolt-mark-transparent-1024-ej5Sk1Vh.png';

// The maker, as the help page's About section names it: two settings of the
// page (VITE_MAKER_LOCATION and VITE_SUPPORT_ADDRESS at build time). The
// quick-start guide's generator (tools/guide) prints the same defaults.
export const MAKER = 'Tovik OS LLC';
export const MAKER_LOCATION = String(import.meta.env.VITE_MAKER_LOCATION || 'Denver, Colorado');
export const SUPPORT_ADDRESS = String(import.meta.env.VITE_SUPPORT_ADDRESS || 'support@tovikos.com');
