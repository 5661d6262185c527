// Lighthouse's audit of the build's site as it is, served as a static host
// serves it: accessibility, best practices and SEO at full marks. Those three
// do not depend on the machine's speed; the performance score does, and is
// bench/'s (bench/web_cost.sh).
//
//   node lighthouse_test.mjs --engine=ENGINE --site=DIR --sounds=DIR --cmake=CMAKE --facts=GAME_FACTS.JSON [the engine's programs]
import {can, check, options, run, start} from './harness.mjs';

const given = options(['engine', 'site', 'sounds', 'cmake']);
if (!can(given.engine, 'the browser\'s own audit')) process.exit(77);
const {audit} = await import('./drivers/lighthouse.mjs'); // Lighthouse takes seconds to load
const categories = ['accessibility', 'best-practices', 'seo'];

const cleanups = [];
run(async () => {
    const {server, browser} = await start(given, cleanups, {asBuilt: true});
    const lhr = await audit(server.url, browser, categories);
    console.log(`== Lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}`);
    for (const name of categories) {
        const category = lhr.categories[name];
        const short = category.auditRefs.map((ref) => lhr.audits[ref.id])
            .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative' &&
                               audit.scoreDisplayMode !== 'manual')
            .map((audit) => `${audit.id} (${audit.title})`);
        check(category.score === 1, `${category.title}: ${category.score}`, `short of 1 by ${short.join(', ')}`);
    }
}, cleanups);
