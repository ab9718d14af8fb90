// BasicMesh: the default mesh shader outside the render pipeline: a light grey surface lit by
// the scene's ambient, a soft sky term and the nearest directional light, with a soft highlight.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 World : WORLD;
float4x4 ViewInverse : VIEWINVERSE;
float4 Ambient : AMBIENT;
float3 LightDirection : NEARESTLIGHTDIRECTIONAL0_DIRECTION;
float4 LightColor : NEARESTLIGHTDIRECTIONAL0_COLOR;
struct VSIn { float3 Pos : POSITION; float3 Normal : NORMAL; };
struct VSOut { float4 Pos : POSITION; float3 Normal : TEXCOORD0; float3 WorldPos : TEXCOORD1; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  o.Normal = mul(float4(i.Normal, 0), World).xyz;
  o.WorldPos = mul(float4(i.Pos, 1), World).xyz;
  return o;
}
float4 PS(float3 n : TEXCOORD0, float3 p : TEXCOORD1) : COLOR0 {
  float3 surface = float3(0.8, 0.8, 0.8);
  float3 V = normalize(ViewInverse[3].xyz - p);
  // Lit from the side the eye sees.
  float3 N = normalize(n);
  N = dot(N, V) < 0 ? -N : N;
  float3 L = -normalize(LightDirection);
  float3 H = normalize(L + V);
  float d = saturate(dot(N, L));
  float s = d > 0 ? pow(saturate(dot(N, H)), 24) : 0;
  float sky = 0.15 + 0.1 * N.y;
  return float4(surface * (Ambient.rgb + sky + LightColor.rgb * d) + LightColor.rgb * s * 0.2, 1);
}
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; } }
